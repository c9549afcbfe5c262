#pragma once

#include <QString>

class MindMapSearchCache;

// Fills a search cache from a folder tree, taking over what another cache already knows of files
// whose date has not moved, so that an unchanged map is never read again.
class SearchCacheLoader
{
public:
    // Neither cache is owned; both belong to the same provider.
    SearchCacheLoader(MindMapSearchCache *searchCache, MindMapSearchCache *existingCache);

    void setPreloadFullText(bool preload) { m_preloadFullText = preload; }

    // Every regular "*.ovmx" file below the folder, hidden files, hidden folders and links left
    // out. A folder that cannot be read adds nothing.
    void scanDirectory(const QString &directory);

    // Folders deeper than this are not entered: a tree that deep is not a user's map folder.
    static constexpr int MaximumDepth = 64;

private:
    MindMapSearchCache *m_searchCache;
    MindMapSearchCache *m_existingCache;
    bool m_preloadFullText = true;
};
