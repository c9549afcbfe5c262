#pragma once

class Error;

// The editor showing a storage's map (the storage's delegate), told when the map's saved state
// changed without the editor's doing.
class StoredMapEditor
{
public:
    virtual ~StoredMapEditor() = default;
    // A write failed after the editor committed: its changes are unsaved again. The error says
    // why, in words.
    virtual void mapWriteFailed(const Error &error) = 0;
    // The user deleted the file: the editor must not write the map back.
    virtual void mapDeletedOnPurpose() = 0;
};
