#pragma once
// Real accounts of this computer in a test, as a school makes its pupils':
// made with useradd where missing (root only), in one group of the class,
// each test's process then run as one of them with the umask a login gives.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <optional>
#include <thread>

namespace testenv {

struct Account {
    uid_t uid;
    gid_t gid;
    QByteArray name;
};

// The class group the accounts share.
inline constexpr char kClassGroup[] = "kpclass";

// The account `name`, made (with its own group, in the class group unless
// `inClass` is false) where it is missing; none when it cannot be made here
// (not root, no useradd).
inline std::optional<Account> ClassAccount(const char* name, bool inClass = true) {
    const auto find = [name]() -> std::optional<Account> {
        const passwd* pw = ::getpwnam(name);
        if (!pw) return std::nullopt;
        return Account{pw->pw_uid, pw->pw_gid, QByteArray(name)};
    };
    if (::geteuid() != 0) return find();
    // Tests of other programs may make them at the same moment: useradd then
    // finds the account files locked, and is asked again.
    for (int tries = 0; tries < 50; ++tries) {
        if (::getgrnam(kClassGroup) && find()) return find();
        if (!::getgrnam(kClassGroup))
            QProcess::execute(QStringLiteral("groupadd"), {QString::fromLatin1(kClassGroup)});
        if (!find()) {
            QStringList args{QStringLiteral("--no-create-home"), QStringLiteral("--user-group")};
            if (inClass) args << QStringLiteral("--groups") << QString::fromLatin1(kClassGroup);
            QProcess::execute(QStringLiteral("useradd"),
                              args << QStringLiteral("--shell") << QStringLiteral("/usr/sbin/nologin")
                                   << QString::fromLatin1(name));
        }
        if (!find()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

// Runs `body` in a child process as `account` (its own groups, the umask a
// login gives, 022 unless told); the child's exit status is body's, 3 when it
// could not become the account.
inline pid_t ForkAs(const Account& account, const std::function<int()>& body, mode_t umask = 022) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    gid_t groups[64];
    int count = 64;
    if (::getgrouplist(account.name.constData(), account.gid, groups, &count) < 0 ||
        ::setgroups(size_t(count), groups) != 0 || ::setgid(account.gid) != 0 ||
        ::setuid(account.uid) != 0)
        ::_exit(3);
    ::umask(umask);
    ::_exit(body());
}

}  // namespace testenv
