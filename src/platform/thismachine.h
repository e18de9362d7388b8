#pragma once
// The name this computer goes by among the machines of a class: its host
// name, made a plain file name, with a short mark of its machine id so that
// computers left with one default host name stay apart. It names the folder
// where a machine keeps what is its own in a program folder several
// machines start from.
#include <QString>

namespace platform {

QString ThisMachineName();
// Whether a name ThisMachineName gave is this computer's, whatever host name
// it had then: a computer renamed keeps the mark of its machine id.
bool NamesThisComputer(const QString& machineName);
// The mark of the machine id a name ThisMachineName gave holds, "" where it
// holds none: names with one mark are one computer under its host names.
QString MachineIdMarkIn(const QString& machineName);
// The host name in such a name, the mark left out: what the teacher sees
// the computer called.
QString HostNameIn(const QString& machineName);
// This copy of the program among those the one-copy check lets run side by
// side on this computer: its user and its PID namespace, a plain file name.
QString ThisCopyName();

}  // namespace platform
