// The -lh5- method: LZSS over an 8 KiB window, the matches and literals coded
// block by block with Huffman tables that travel in the block.
#include "platform/archive.h"
#include "platform/lhadecode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <vector>

namespace platform {

namespace {

constexpr int kDictBits = 13;
constexpr int kWindow = 1 << kDictBits;
constexpr int kMaxMatch = 256;
constexpr int kThreshold = 3;
constexpr int kNC = 256 + kMaxMatch - kThreshold + 1;  // literals and match lengths
constexpr int kNP = kDictBits + 1;                     // position bit lengths
constexpr int kNT = 19;                                // code-length codes
constexpr int kCBit = 9, kTBit = 5, kPBit = 4;
constexpr int kMaxCodeLength = 16;
constexpr int kBlockItems = 16384;
constexpr int kMaxChain = 96;

struct Item {
    uint16_t code;      // a byte, or 256 + length - 3
    uint16_t distance;  // 0 for a literal, else 1..8192
};

class BitWriter {
public:
    void Put(int bits, uint32_t value) {
        for (int i = bits - 1; i >= 0; --i) {
            acc_ = uint8_t((acc_ << 1) | ((value >> i) & 1));
            if (++count_ == 8) {
                out_.append(char(acc_));
                acc_ = 0;
                count_ = 0;
            }
        }
    }
    QByteArray Finish() {
        if (count_ > 0) Put(8 - count_, 0);
        return out_;
    }

private:
    QByteArray out_;
    uint8_t acc_ = 0;
    int count_ = 0;
};

// Code lengths of a Huffman code for the frequencies, none longer than the
// limit: frequencies are halved until the tree fits.
std::vector<uint8_t> CodeLengths(std::vector<uint32_t> freq) {
    const int n = int(freq.size());
    std::vector<uint8_t> len(n, 0);
    for (;;) {
        using Node = std::pair<uint64_t, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
        std::vector<int> parent(2 * n, -1);
        int next = n;
        for (int i = 0; i < n; ++i)
            if (freq[i] > 0) heap.push({freq[i], i});
        if (heap.size() < 2) {
            for (int i = 0; i < n; ++i) len[i] = freq[i] > 0 ? 1 : 0;
            return len;
        }
        while (heap.size() > 1) {
            Node a = heap.top();
            heap.pop();
            Node b = heap.top();
            heap.pop();
            parent[a.second] = parent[b.second] = next;
            heap.push({a.first + b.first, next++});
        }
        int longest = 0;
        for (int i = 0; i < n; ++i) {
            if (freq[i] == 0) {
                len[i] = 0;
                continue;
            }
            int depth = 0;
            for (int p = parent[i]; p != -1; p = parent[p]) ++depth;
            len[i] = uint8_t(std::min(depth, 255));
            longest = std::max(longest, depth);
        }
        if (longest <= kMaxCodeLength) return len;
        for (auto& f : freq)
            if (f > 0) f = (f >> 1) | 1;
    }
}

// Canonical codes: shorter codes first, equal lengths in symbol order.
std::vector<uint16_t> Codes(const std::vector<uint8_t>& len) {
    std::array<uint32_t, kMaxCodeLength + 2> count{}, start{};
    for (uint8_t l : len) count[l]++;
    uint32_t total = 0;
    for (int i = 1; i <= kMaxCodeLength; ++i) {
        start[i] = total;
        total += count[i] << (kMaxCodeLength - i);
    }
    std::vector<uint16_t> code(len.size(), 0);
    for (size_t c = 0; c < len.size(); ++c) {
        const int l = len[c];
        if (l == 0) continue;
        code[c] = uint16_t(start[l] >> (kMaxCodeLength - l));
        start[l] += 1u << (kMaxCodeLength - l);
    }
    return code;
}

int UsedCount(const std::vector<uint8_t>& len) {
    int n = int(len.size());
    while (n > 0 && len[n - 1] == 0) --n;
    return n;
}

int OnlySymbol(const std::vector<uint32_t>& freq, int* used) {
    int symbol = 0;
    *used = 0;
    for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i] > 0) {
            symbol = int(i);
            ++*used;
        }
    return symbol;
}

int BitLength(unsigned v) {
    int bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

// Lengths of a position or code-length table: 0-6 in three bits, longer ones
// as 7 followed by ones and a closing zero. After `special` entries a two-bit
// count skips the zero lengths that follow (up to index 6).
void WritePtLengths(BitWriter& w, const std::vector<uint8_t>& len, int nbit, int special) {
    const int n = UsedCount(len);
    w.Put(nbit, uint32_t(n));
    int i = 0;
    while (i < n) {
        const int k = len[i++];
        if (k <= 6) w.Put(3, uint32_t(k));
        else w.Put(k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            while (i < 6 && len[i] == 0) ++i;
            w.Put(2, uint32_t((i - 3) & 3));
        }
    }
}

// Runs of zero lengths in the literal table are coded as 0 (one), 1 (3-18),
// 2 (20 and more); a length k as k + 2.
template <typename Put>
void WalkCLengths(const std::vector<uint8_t>& len, Put put) {
    const int n = UsedCount(len);
    int i = 0;
    while (i < n) {
        const int k = len[i++];
        if (k != 0) {
            put(k + 2, -1, 0);
            continue;
        }
        int count = 1;
        while (i < n && len[i] == 0) {
            ++i;
            ++count;
        }
        if (count <= 2) {
            for (int j = 0; j < count; ++j) put(0, -1, 0);
        } else if (count <= 18) {
            put(1, 4, count - 3);
        } else if (count == 19) {
            put(0, -1, 0);
            put(1, 4, 15);
        } else {
            put(2, kCBit, count - 20);
        }
    }
}

// Finds the matches of `data` and hands each item on as it is found. The
// hash chains are kept for one window only, so the memory used besides the
// data does not grow with it.
template <typename Take>
void FindMatches(const QByteArray& data, Take take) {
    const int n = int(data.size());
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    constexpr int kHashBits = 15;
    constexpr int kRing = 2 * kWindow;  // a chain never reaches further back than one window
    std::vector<int32_t> head(1 << kHashBits, -1);
    std::vector<int32_t> prev(kRing, -1);
    auto hash = [&](int i) { return ((p[i] << 10) ^ (p[i + 1] << 5) ^ p[i + 2]) & ((1 << kHashBits) - 1); };
    auto insert = [&](int i) {
        if (i + 2 >= n) return;
        const int h = hash(i);
        prev[i & (kRing - 1)] = head[h];
        head[h] = i;
    };
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + kThreshold <= n) {
            const int maxLen = std::min(kMaxMatch, n - i);
            int chain = kMaxChain;
            for (int c = head[hash(i)]; c >= 0 && i - c <= kWindow && chain-- > 0; c = prev[c & (kRing - 1)]) {
                if (p[c + bestLen] != p[i + bestLen]) continue;
                int l = 0;
                while (l < maxLen && p[c + l] == p[i + l]) ++l;
                if (l > bestLen) {
                    bestLen = l;
                    bestDist = i - c;
                    if (l == maxLen) break;
                }
            }
        }
        if (bestLen >= kThreshold) {
            take(Item{uint16_t(256 + bestLen - kThreshold), uint16_t(bestDist)});
            for (int j = 0; j < bestLen; ++j) insert(i + j);
            i += bestLen;
        } else {
            take(Item{p[i], 0});
            insert(i);
            ++i;
        }
    }
}

// The last block is never coded in no bits per item: one reader (libarchive)
// needs the last block, from its head to the end, to be at least
// kLastBlockBits long, or it takes its head for stray bits after the end and
// calls the data damaged. It holds a whole block's worth of items where the
// data has more than one block, each coded in at least one bit.
constexpr int kLastBlockBits = 64;

void WriteBlock(BitWriter& w, const Item* items, int count, bool last) {
    std::vector<uint32_t> cfreq(kNC, 0), pfreq(kNP, 0);
    for (int i = 0; i < count; ++i) {
        cfreq[items[i].code]++;
        if (items[i].distance) pfreq[BitLength(items[i].distance - 1u)]++;
    }
    int cUsed = 0;
    const int cOnly = OnlySymbol(cfreq, &cUsed);
    // A code of one symbol takes no bits: a second, unused, gives it one.
    if (last && cUsed == 1) cfreq[cOnly == 0 ? 1 : cOnly - 1] = 1;
    const std::vector<uint8_t> clen = CodeLengths(cfreq);
    const std::vector<uint16_t> ccode = Codes(clen);
    w.Put(16, uint32_t(count));

    cUsed = 0;
    OnlySymbol(cfreq, &cUsed);
    if (cUsed <= 1) {
        w.Put(kTBit, 0);
        w.Put(kTBit, 0);
        w.Put(kCBit, 0);
        w.Put(kCBit, uint32_t(cOnly));
    } else {
        std::vector<uint32_t> tfreq(kNT, 0);
        WalkCLengths(clen, [&](int t, int, int) { tfreq[t]++; });
        const std::vector<uint8_t> tlen = CodeLengths(tfreq);
        const std::vector<uint16_t> tcode = Codes(tlen);
        int tUsed = 0;
        const int tOnly = OnlySymbol(tfreq, &tUsed);
        if (tUsed <= 1) {
            w.Put(kTBit, 0);
            w.Put(kTBit, uint32_t(tOnly));
        } else {
            WritePtLengths(w, tlen, kTBit, 3);
        }
        w.Put(kCBit, uint32_t(UsedCount(clen)));
        WalkCLengths(clen, [&](int t, int extraBits, int extra) {
            if (tUsed > 1) w.Put(tlen[t], tcode[t]);
            if (extraBits > 0) w.Put(extraBits, uint32_t(extra));
        });
    }

    const std::vector<uint8_t> plen = CodeLengths(pfreq);
    const std::vector<uint16_t> pcode = Codes(plen);
    int pUsed = 0;
    const int pOnly = OnlySymbol(pfreq, &pUsed);
    if (pUsed <= 1) {
        w.Put(kPBit, 0);
        w.Put(kPBit, uint32_t(pOnly));
    } else {
        WritePtLengths(w, plen, kPBit, -1);
    }

    for (int i = 0; i < count; ++i) {
        const Item& it = items[i];
        if (cUsed > 1) w.Put(clen[it.code], ccode[it.code]);
        if (!it.distance) continue;
        const unsigned offset = it.distance - 1u;
        const int bits = BitLength(offset);
        if (pUsed > 1) w.Put(plen[bits], pcode[bits]);
        if (bits > 1) w.Put(bits - 1, offset & ((1u << (bits - 1)) - 1));
    }
}

}  // namespace

QByteArray CompressLh5(const QByteArray& data) {
    BitWriter w;
    // Up to two blocks' worth is held: the last block may take items from
    // the one before it.
    std::vector<Item> pending;
    pending.reserve(2 * kBlockItems);
    FindMatches(data, [&](const Item& item) {
        pending.push_back(item);
        if (pending.size() < size_t(2 * kBlockItems)) return;
        WriteBlock(w, pending.data(), kBlockItems, false);
        pending.erase(pending.begin(), pending.begin() + kBlockItems);
    });
    // After a block went out, a whole block's worth is left for the last.
    const int first = std::max(0, int(pending.size()) - kBlockItems);
    if (first > 0) WriteBlock(w, pending.data(), first, false);
    if (!pending.empty()) WriteBlock(w, pending.data() + first, int(pending.size()) - first, true);
    QByteArray packed = w.Finish();
    // Too short for that reader: the data goes stored.
    if (packed.size() * 8 < kLastBlockBits) packed.clear();
    return packed;
}

quint16 LhaCrc16(const QByteArray& data, quint16 crc) {
    return LhaCrc16Of(data.constData(), std::size_t(data.size()), crc);
}

}  // namespace platform
