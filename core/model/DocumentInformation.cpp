/*
 * Clears what loading recorded and leaves m_guid alone.
 */
#include "core/model/DocumentInformation.h"

void DocumentInformation::reset()
{
    m_loadedGuid.clear();
    m_loadedVersion = -1;
    m_defaultTheme.clear();
    m_isNewMap = false;
}
