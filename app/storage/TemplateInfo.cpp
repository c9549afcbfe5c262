/*
 * Builds the list entry for the blank map, whose file name stays null and version 0.
 */
#include "app/storage/TemplateInfo.h"

#include "platform/foundation/Localized.h"

std::shared_ptr<TemplateInfo> TemplateInfo::blankTemplate()
{
    auto info = std::make_shared<TemplateInfo>();
    info->setIsSystem(true);
    info->setTitle(localized("template_title_blank_mindmap"));
    return info;
}
