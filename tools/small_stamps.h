#pragma once
#include <QString>

// Writes the small stamp library (stamps, strips, list files, STPMST.TXT)
// into `folder`; false when a file could not be written.
bool WriteSmallStampLibrary(const QString& folder);
