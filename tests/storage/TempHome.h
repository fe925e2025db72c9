/*
 * Gives a test its own temporary home: the constructor points HOME at a QTemporaryDir and
 * XDG_CONFIG_HOME at its config subfolder. The ini helpers read and write zentrovaks.ini there,
 * and the folder is removed with the object.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace zv::test {

// A fresh home folder for one test: HOME and XDG_CONFIG_HOME point into it while it lives.
class TempHome {
public:
    TempHome() {
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", ConfigFolder().toUtf8());
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString ConfigFolder() const { return dir_.path() + QStringLiteral("/config"); }
    QString IniPath() const { return ConfigFolder() + QStringLiteral("/zentrovaks.ini"); }

    void WriteIni(const QByteArray& bytes) const { WriteFile(IniPath(), bytes); }
    QByteArray ReadIni() const { return ReadFile(IniPath()); }

    static void WriteFile(const QString& path, const QByteArray& bytes) {
        // The parent folder is made first because the config folder does not exist at the start. A
        // file that cannot be opened is silently not written, and ReadFile returns an empty array
        // for it.
        QDir().mkpath(path.section(u'/', 0, -2));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};

}  // namespace zv::test
