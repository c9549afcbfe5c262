#pragma once

#include "app/kit/ActionNames.h"
#include "core/support/CommandTable.h"

#include <QObject>

// The Show Thumbnails / Hide Thumbnails row of the file list pages: offered where the page can
// show pictures, and titled by what it would do.
namespace ThumbnailsCommand {

inline constexpr CommandTitle titles[]
    = {{.key = "explorer_show_thumbnails"}, {.key = "explorer_hide_thumbnails"}};

template<class Page> bool available(const Page &page)
{
    return page.canShowThumbnails();
}

template<class Page> CommandItemState shown(const Page &page)
{
    return {.title = page.showThumbnails() ? 1 : 0};
}

template<class Page> constexpr Command<Page, QObject *, const Page> row(void (Page::*toggle)())
{
    return {Action::toggleShowThumbnails,
            toggle,
            {},
            &available<Page>,
            {},
            {},
            {},
            &shown<Page>,
            titles};
}

} // namespace ThumbnailsCommand
