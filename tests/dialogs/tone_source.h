#pragma once
// A PulseAudio server of the test's own whose default source plays a steady
// 440 Hz tone, so that the real recorder has something to record on a
// machine without a microphone. Clients of this process reach it through
// PULSE_SERVER; every other process keeps its own sound server.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace dialogs_test {

class ToneSource {
public:
    static constexpr int kFrequency = 440;
    // The source's name as the process's sound devices show it.
    static constexpr const char* kName = "KiporinTone";

    // Empty when the server runs; else why it does not.
    QString Start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
            return QStringLiteral("pulseaudio is not installed (scripts/setup installs it)");
        if (!folder_.isValid()) return QStringLiteral("no temporary folder");
        const QString socket = folder_.filePath(QStringLiteral("native"));
        const QString script = folder_.filePath(QStringLiteral("tone.pa"));
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + script;
        f.write(QStringLiteral(
                    "load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                    "load-module module-null-sink sink_name=tone rate=44100\n"
                    "load-module module-sine sink=tone frequency=%2\n"
                    "set-default-sink tone\n"
                    "load-module module-remap-source master=tone.monitor source_name=microphone "
                    "source_properties=device.description=%3\n"
                    "set-default-source microphone\n")
                    .arg(socket)
                    .arg(kFrequency)
                    .arg(kName)
                    .toUtf8());
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            env.insert(QString::fromLatin1(name), folder_.path());
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs as root too (a container's user): the server then warns and goes on.
        server_.start(
            program,
            {QStringLiteral("-n"), QStringLiteral("-F"), script, QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error")});
        if (!server_.waitForStarted(10000)) return QStringLiteral("pulseaudio did not start");
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(socket)) {
            if (server_.state() != QProcess::Running || waited.elapsed() > 10000)
                return QStringLiteral("pulseaudio made no socket");
            QThread::msleep(50);
        }
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
        return {};
    }
    ~ToneSource() {
        qunsetenv("PULSE_SERVER");
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir folder_;
    QProcess server_;
};

}  // namespace dialogs_test
