#pragma once
// The settings files of the program folder: kipoinit.dat (screen),
// KIPODRV.DAT (drives, machine, school, mode) and KIPODRV2.DAT (the folders in use).
#include <QString>
#include <QStringList>

namespace shell {

inline const QString kScreenSettingsFile = QStringLiteral("kipoinit.dat");
inline const QString kDriveSettingsFile = QStringLiteral("KIPODRV.DAT");
inline const QString kCurrentSettingsFile = QStringLiteral("KIPODRV2.DAT");

// Reads the six numbers of kipoinit.dat in `folder` into the geometry; a
// height of 768 becomes 745. False when the file cannot be opened, is short
// or holds numbers that are no screen and card (store::UsableGeometry).
bool ReadScreenSettings(const QString& folder);
// Writes the six numbers " 800 " style. False when the write failed.
bool WriteScreenSettings(const QString& folder);

// A delimited field as the runtime's Input # reads it: leading blanks
// dropped, ends at a comma or the end of the line; a field that begins with a
// double quote runs to the next one.
QString DelimitedField(const QString& line);

enum class DriveSettingsRead { Missing, Short, Read };
// Reads KIPODRV.DAT of this machine's folder (see MachineFolder) into DataFolder, CrsFolder, NetworkRoot,
// MachineNumber, SchoolName and NetworkModeText.
DriveSettingsRead ReadDriveSettings();

// Writes KIPODRV2.DAT of this copy's folder (CopyFolder): the folders in use, the machine, `classText` and the mode.
bool WriteCurrentSettings(const QString& classText);
// Takes back what WriteCurrentSettings wrote last in this run (the return to
// the file list), or before it wrote, this copy's KIPODRV2.DAT; false
// when there is neither.
bool ReadCurrentSettings();

}  // namespace shell
