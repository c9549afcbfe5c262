#pragma once

#include <QDateTime>

// Seconds since the reference date 2001-01-01 00:00:00 UTC, as stored in files and compared.
using TimeInterval = double;

constexpr qint64 cReferenceDateMSecsSinceEpoch = 978307200000;

TimeInterval timeIntervalSinceReferenceDate(const QDateTime &date);
QDateTime dateWithTimeIntervalSinceReferenceDate(TimeInterval seconds);
TimeInterval currentTimeIntervalSinceReferenceDate();
