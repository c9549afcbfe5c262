# Shared settings of every Orvella target.

# Precompiled Qt headers: every target gets the same list, so ccache and the compiler see one set.
set(ORVELLA_PCH_HEADERS
    <QByteArray>
    <QColor>
    <QDateTime>
    <QFont>
    <QHash>
    <QList>
    <QPointF>
    <QRectF>
    <QSizeF>
    <QString>
    <QStringList>
    <QVariant>
    <functional>
    <memory>
    <optional>
)

function(orvella_target target)
    target_precompile_headers(${target} PRIVATE ${ORVELLA_PCH_HEADERS})
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS
                                                 QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()
