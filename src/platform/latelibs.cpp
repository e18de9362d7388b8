/*
 * Finds and loads shared modules at run time: a symbol lookup opens its module through dlopen,
 * then asks dlsym for the name. Helper programs are sought in the same two folders, the running
 * executable's before the build's.
 */
#include "platform/latelibs.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <dlfcn.h>
#include <map>
#include <string>

namespace platform {

namespace {

QString ProgramFolder() {
    // The /proc link is resolved to the real executable, so starting through a symbolic link still
    // finds its neighbours.
    static const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return folder;
}

void* Open(const char* module) {
    // A failed load is kept too, as null, so it is neither retried nor warned about again.
    static std::map<std::string, void*> opened;
    auto it = opened.find(module);
    if (it != opened.end()) return it->second;
    const QString file = QStringLiteral("libkiporin_%1.so").arg(QLatin1String(module));
    QString error;
    void* handle = nullptr;
    for (const QString& folder : {ProgramFolder(), QStringLiteral(KIPORIN_MODULE_DIR)}) {
        const QString path = folder + u'/' + file;
        if (!QFileInfo::exists(path)) continue;
        // RTLD_NOW makes an unresolved function fail here, where the next folder can still be
        // tried, not at its first call.
        handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle) break;
        error = QString::fromLocal8Bit(dlerror());
    }
    if (!handle) qWarning("%s: %s", qUtf8Printable(file), error.isEmpty() ? "not found" : qUtf8Printable(error));
    opened.emplace(module, handle);
    return handle;
}

}  // namespace

QString LateProgram(const char* name) {
    for (const QString& folder : {ProgramFolder(), QStringLiteral(KIPORIN_MODULE_DIR)}) {
        const QFileInfo program(folder + u'/' + QLatin1String(name));
        if (program.isFile() && program.isExecutable()) return program.absoluteFilePath();
    }
    return QString();
}

void* LateSymbol(const char* module, const char* symbol) {
    void* handle = Open(module);
    void* entry = handle ? dlsym(handle, symbol) : nullptr;
    // Open has already warned when there is no handle.
    if (handle && !entry) qWarning("libkiporin_%s.so: no %s", module, symbol);
    return entry;
}

}  // namespace platform
