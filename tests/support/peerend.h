#pragma once
// This test program started again as a peer that runs one test and is to
// end by itself (a program asked to end while a call of it never returns).
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>

namespace testenv {

struct PeerEnd {
    bool started = false;
    bool ended = false;  // by itself, within a minute
    QByteArray said;     // its standard output
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
};

// Runs the tests `filter` names with `variable` set to `value`; a peer
// still there a minute later is killed.
inline PeerEnd RunPeer(const char* variable, const QString& value, const QString& filter) {
    PeerEnd end;
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    peer.setProcessEnvironment(env);
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    end.started = peer.waitForStarted(30000);
    if (!end.started) return end;
    end.ended = peer.waitForFinished(60000);
    if (!end.ended) {
        peer.kill();
        peer.waitForFinished(10000);
    }
    end.said = peer.readAllStandardOutput();
    end.status = peer.exitStatus();
    end.code = peer.exitCode();
    return end;
}

}  // namespace testenv
