// Two writers that share a host name, as pupils' machines cloned from one
// image do: one of them in PID and UTS namespaces of its own, where its
// process numbers mean nothing to the other. Neither may take the other's
// lock for one left behind.
#include <unistd.h>

#include <QSet>

#include "network_fixture.h"
#include "store/order.h"
#include "support/machines.h"

using namespace netfixture;
using testenv::ExitCode;
using testenv::ForkInNamespace;

namespace {

constexpr int kRounds = 100;  // cards and catalogue rows per writer
// On a share each round pays its locks' round trips: fewer there.
constexpr int kShareRounds = 30;

const QString kFileFolder = kRoot + QStringLiteral("GALLERY\\KIPO_1\\");
const QString kCatalogue = kRoot + QStringLiteral("GALLERY\\") + store::kCatalogueFileName;

// One writer: a card number from the shared order file and a card under it
// that names the writer, and a catalogue row; failures only counted.
int Writer(int id, int rounds) {
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        store::target.TargetFileFolder = kFileFolder;
        if (store::AddTargetCardNumber() != store::kCardAdded) {
            ++failures;
            continue;
        }
        const QString card = QStringLiteral("w%1-%2").arg(id).arg(i);
        const QString path =
            kFileFolder + QStringLiteral("N_%1.DAT").arg(store::target.TargetCardNumber);
        if (platform::WriteTextFile(path, {card}) != platform::WriteResult::Ok) ++failures;
        const auto added = store::ChangeCatalogueAt(kCatalogue, [&] {
            auto& c = store::catalogue;
            if (c.MergeCatalogueCount >= store::kMaxCatalogueRows) return false;
            c.MergeCatalogue[++c.MergeCatalogueCount] = {QString(), card, card};
            return true;
        });
        if (added != store::CatalogueChange::Written) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

class ClonedMachinesTest : public NetworkTest {};

}  // namespace

TEST_F(ClonedMachinesTest, TwoWritersWithOneHostNameKeepEveryCardAndRow) {
    if (::geteuid() != 0)
        GTEST_SKIP()
            << "SKIPPED: two writers with one host name need root (PID and UTS namespaces)";
    if (ExitCode(ForkInNamespace([] { return 0; })) == 77)
        GTEST_SKIP() << "SKIPPED: no PID, UTS and mount namespace can be made here";
    QDir().mkpath(drives.Local(kFileFolder));
    drives.WriteBytes(kFileFolder + QStringLiteral("NFRAME.DAT"), " 0 \r\n");
    drives.WriteBytes(kCatalogue, " 0 \r\n");
    const int rounds = testenv::IsShare(drives.root()) ? kShareRounds : kRounds;

    const pid_t inside = ForkInNamespace([rounds] { return Writer(1, rounds); });
    const pid_t outside = ::fork();
    if (outside == 0) ::_exit(Writer(2, rounds));
    EXPECT_EQ(ExitCode(inside), 0);
    EXPECT_EQ(ExitCode(outside), 0);

    QList<int16_t> order;
    ASSERT_TRUE(store::ReadCardOrderFile(kFileFolder + QStringLiteral("NFRAME.DAT"), order));
    EXPECT_EQ(order.size(), 2 * rounds);
    QSet<int16_t> numbers;
    QSet<QString> cards;
    for (int16_t n : order) {
        EXPECT_FALSE(numbers.contains(n)) << "number given twice: " << n;
        numbers.insert(n);
        cards.insert(Lines(kFileFolder + QStringLiteral("N_%1.DAT").arg(n)).value(0));
    }
    // No card was written over another's.
    EXPECT_EQ(cards.size(), 2 * rounds);
    ASSERT_EQ(store::LoadCatalogueFrom(kCatalogue), store::CatalogueRead::Read);
    QSet<QString> rows;
    for (int r = 1; r <= store::catalogue.MergeCatalogueCount; ++r)
        rows.insert(store::catalogue.MergeCatalogue[r][2]);
    EXPECT_EQ(store::catalogue.MergeCatalogueCount, 2 * rounds);
    EXPECT_EQ(rows.size(), 2 * rounds);
}
