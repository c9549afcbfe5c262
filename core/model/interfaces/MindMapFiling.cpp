#include "core/model/interfaces/MindMapFiling.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

namespace {

// Stands in while no formats are registered: nothing can be read or written.
class NoFiling final : public MindMapFiling
{
public:
    bool readMindMap(MindMap *, const QByteArray &, qint32, Error *error) override
    {
        unsupported(error);
        return false;
    }
    // Unlike reading and writing, a refused import gives no error detail, only false.
    bool importMindMap(MindMapImporterBase *) override { return false; }
    QByteArray dataOfType(MindMap *, qint32, Error *error) override
    {
        unsupported(error);
        return {};
    }
    // No error can be passed back here, so the empty array is the only sign that nothing was
    // exported.
    QByteArray exportDataOfFormat(MindMap *, quint32, const MindMapExportOptions &) override
    {
        return {};
    }
    qint32 detectMindMapFormat(const QByteArray &) override { return 0; }

private:
    static void unsupported(Error *error)
    {
        setError(error, OrvellaErrorWithDetails(1, localized("export_failed_error"),
                                                localized("share_handler_unsupported_format_error")));
    }
};

} // namespace

MindMapFiling &MindMapFiling::filing()
{
    if (MindMapFiling *registered = ServiceRegistry<MindMapFiling>::registered())
        return *registered;
    // Built on first need and kept until the program ends, so the returned reference stays valid.
    static NoFiling standIn;
    return standIn;
}
