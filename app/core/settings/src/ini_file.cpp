#include "vireow/settings/ini_file.h"

#include <SimpleIni.h>

#include <QFile>

#include "vireow/formats/atomic_file.h"

namespace vireow::settings {

namespace {
bool load(CSimpleIniA& ini, const QString& file)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    return ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
}
}  // namespace

QString ReadIni(const QString& section, const QString& key, const QString& file)
{
    CSimpleIniA ini;
    if (!load(ini, file)) return {};
    const char* value = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), "");
    return QString::fromUtf8(value).left(kMaxIniValue);
}

bool WriteIni(const QString& section, const QString& key, const QString& file, const QString& value)
{
    CSimpleIniA ini;
    load(ini, file);  // a missing file is created
    if (ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData()) < 0)
        return false;
    std::string text;
    if (ini.Save(text) < 0) return false;
    return formats::writeFileAtomically(file.toStdString(), text, nullptr);
}

}  // namespace vireow::settings
