/*
 * Redirects HOME for the whole process by editing its environment, and puts it back on
 * destruction.
 */
#include "support/test_environment.h"

#include <QDir>

namespace lumora::test {

FreshHome::FreshHome()
    : m_previous(qgetenv("HOME")), m_hadPrevious(qEnvironmentVariableIsSet("HOME")),
      m_dir(QDir::tempPath() + QStringLiteral("/lumora-test-home-XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    qputenv("HOME", m_dir.path().toLocal8Bit());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
}

FreshHome::~FreshHome()
{
    if (!m_dir.isValid())
        return;
    // qgetenv returns an empty array for an unset HOME as for an empty one, so the flag decides.
    if (m_hadPrevious)
        qputenv("HOME", m_previous);
    else
        qunsetenv("HOME");
}

} // namespace lumora::test
