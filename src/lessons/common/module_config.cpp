/*
 * Reads and writes the study modules' entries through the services' configuration functions. Each
 * call looks the file name up again, so nothing is cached here and a data module that appears or
 * goes later is noticed. An empty key or file name stops the call before the configuration is
 * touched.
 */
#include "lessons/common/module_config.h"

#include "lessons/common/plain_name.h"

#include "services/configuration.h"
#include "services/data_module.h"

namespace lumora::lessons {

namespace {

QString courseKey(const QString& courseName, const char* suffix)
{
    // A refused name gives an empty key, which the readers answer with their default and the
    // writers with false.
    if (!IsPlainName(courseName, TNameUse::PathAndKey))
        return {};
    // Course "Basic" gives "Basic Level" or "Basic Unit".
    return courseName.trimmed() + QLatin1String(suffix);
}

} // namespace

QString CourseLevelKey(const QString& courseName)
{
    return courseKey(courseName, " Level");
}

QString CourseUnitKey(const QString& courseName)
{
    return courseKey(courseName, " Unit");
}

QString ModuleConfigFile()
{
    const services::TLMDataObj* dm = services::LMDataObj();
    return dm ? dm->ConfigFilename : QString();
}

QString ReadModuleString(const QString& key, const QString& defaultValue)
{
    const QString file = ModuleConfigFile();
    if (key.isEmpty() || file.isEmpty())
        return defaultValue;
    return services::ReadConfigString(file, key, defaultValue);
}

int ReadModuleInt(const QString& key, int defaultValue)
{
    const QString file = ModuleConfigFile();
    if (key.isEmpty() || file.isEmpty())
        return defaultValue;
    return services::ReadConfigInt(file, key, defaultValue);
}

int ReadModuleIntInRange(const QString& key, int defaultValue, int first, int last)
{
    const int value = ReadModuleInt(key, defaultValue);
    // Both ends count: with 1..60, a stored 60 is kept and a stored 61 gives the default.
    return value >= first && value <= last ? value : defaultValue;
}

bool WriteModuleString(const QString& key, const QString& value)
{
    const QString file = ModuleConfigFile();
    if (key.isEmpty() || file.isEmpty())
        return false;
    return services::WriteConfigString(file, key, value);
}

bool WriteModuleInt(const QString& key, int value)
{
    const QString file = ModuleConfigFile();
    if (key.isEmpty() || file.isEmpty())
        return false;
    return services::WriteConfigInt(file, key, value);
}

} // namespace lumora::lessons
