#pragma once

// Real file faults: a disk of its own that fills up, and file access that a
// folder's permissions refuse even to root (tests may run as root).

#include "test_support.h"

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace belgeon::test {

// While alive, the calling thread, and every thread it starts meanwhile, is
// refused what the permissions of a file or folder refuse: root's power to
// pass over them is set aside (the capabilities are the thread's own).
class PermissionsApply {
public:
    PermissionsApply() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        ok_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsApply() {
        if (ok_) syscall(SYS_capset, &header_, saved_);
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;
    bool ok() const { return ok_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

// A file system of `bytes` of its own (tmpfs), mounted on a new empty folder
// while alive. Mounting needs root: mounted() says whether it is there, why()
// why not.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("belgeon-test", QFile::encodeName(folder_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0)
            mounted_ = true;
        else
            why_ = QStringLiteral("a tmpfs of its own cannot be mounted here (%1); run the test as root")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }
    QString path() const { return folder_.path(); }
    QString file(const QString& name) const { return folder_.file(name); }
    // Fills what room is left with a file of its own; its path.
    QString fill() const {
        const QString filler = file(QStringLiteral("dolu"));
        QFile f(filler);
        if (f.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'x');
            while (f.write(block) == block.size() && f.flush()) {
            }
        }
        return filler;
    }

private:
    TempFolder folder_;
    bool mounted_ = false;
    QString why_;
};

}  // namespace belgeon::test
