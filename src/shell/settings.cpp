#include "shell/settings.h"

#include "platform/basic.h"
#include "platform/textfile.h"
#include "shell/machinefolder.h"
#include "shell/state.h"
#include "store/state.h"

namespace shell {

bool ReadScreenSettings(const QString& folder) {
    platform::TextReader r(folder + kScreenSettingsFile);
    if (!r.IsOpen() || r.Lines().size() < 6) return false;
    int16_t v[6];
    for (int i = 0; i < 6; ++i) v[i] = platform::CInt(platform::Val(r.Lines()[i]));
    const store::Geometry read{v[0], static_cast<int16_t>(v[1] == 768 ? 745 : v[1]), v[2], v[3], v[4], v[5]};
    // Numbers that cannot be a screen and its card count as a short file.
    if (!store::UsableGeometry(read)) return false;
    store::geometry = read;
    return true;
}

bool WriteScreenSettings(const QString& folder) {
    const auto& g = store::geometry;
    QStringList lines;
    for (int v : {g.ScreenWidth, g.ScreenHeight, g.CardLeft, g.CardTop, g.CardWidth, g.CardHeight}) {
        lines << platform::NumberLine(v);
    }
    return platform::WriteTextFile(folder + kScreenSettingsFile, lines) == platform::WriteResult::Ok;
}

QString DelimitedField(const QString& line) {
    int i = 0;
    while (i < line.size() && line[i] == u' ') ++i;
    if (i < line.size() && line[i] == u'"') {
        const int close = line.indexOf(u'"', i + 1);
        return close < 0 ? line.mid(i + 1) : line.mid(i + 1, close - i - 1);
    }
    const int comma = line.indexOf(u',', i);
    QString field = comma < 0 ? line.mid(i) : line.mid(i, comma - i);
    while (field.endsWith(u' ')) field.chop(1);
    return field;
}

DriveSettingsRead ReadDriveSettings() {
    platform::TextReader r(MachineFolder() + kDriveSettingsFile);
    if (!r.IsOpen()) return DriveSettingsRead::Missing;
    const QStringList& l = r.Lines();
    auto line = [&](int n) { return n <= l.size() ? l[n - 1] : QString(); };
    store::folders.DataFolder = line(1);
    state.CrsFolder = line(4);
    store::folders.NetworkRoot = line(5);
    state.MachineNumber = DelimitedField(line(6));
    state.SchoolName = DelimitedField(line(7));
    state.NetworkModeText = DelimitedField(line(8));
    return l.size() < 8 ? DriveSettingsRead::Short : DriveSettingsRead::Read;
}

bool WriteCurrentSettings(const QString& classText) {
    const auto& f = store::folders;
    const QStringList lines = {f.CurrentFolder, f.ImageFolder,    f.MediaFolder, state.CrsFolder,
                               f.NetworkRoot,   state.MachineNumber, classText,  state.NetworkModeText};
    state.CurrentSettings = lines;
    return platform::WriteTextFile(CopyFolder() + kCurrentSettingsFile, lines) == platform::WriteResult::Ok;
}

// What this run wrote last, not the file: another machine starting from the
// same program folder, or an older program there, may have written it since.
// Before this run wrote it (a file opened from the command line), this
// machine's own file as its last run left it.
bool ReadCurrentSettings() {
    QStringList l = state.CurrentSettings;
    if (l.isEmpty()) {
        const platform::TextReader r(CopyFolder() + kCurrentSettingsFile);
        if (!r.IsOpen()) return false;
        l = r.Lines();
    }
    auto line = [&](int n) { return n <= l.size() ? l[n - 1] : QString(); };
    auto& f = store::folders;
    f.CurrentFolder = line(1);
    f.ImageFolder = line(2);
    f.MediaFolder = line(3);
    state.CrsFolder = line(4);
    f.NetworkRoot = line(5);
    state.MachineNumber = DelimitedField(line(6));
    store::session.SchoolClassName = DelimitedField(line(7));
    state.NetworkModeText = DelimitedField(line(8));
    return l.size() >= 8;
}

}  // namespace shell
