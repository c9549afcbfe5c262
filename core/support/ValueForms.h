#pragma once

#include <QDateTime>
#include <QString>

// The fixed strings under which XML files store enumerations, the escaping of line breaks in
// attribute text and the day format of dates. The strings are part of the file formats.
//
// Unless a function says otherwise: a value outside its table gives a null string (the attribute
// is then left out), names compare without regard to case, and a parse of an unknown, empty or
// null string answers false and leaves the out-value alone so that the caller keeps its default.

// Shape of a topic's outline.
enum NodeBorderStyle : int {
    sbsRoundRect = 0,
    sbsHalfRound = 1,
    sbsDropRoundRect = 2,
    sbsEllipse = 3,
    sbsCircle = 4,
    sbsRectangle = 5,
    sbsDiamond = 6,
    sbsCloud = 7,
    sbsRightArrow = 8,
    sbsLeftArrow = 9,
    sbsParallelogram = 10,
    sbsNone = 11, // text without outline
};

// Shape of a node group's border.
enum GroupBorderStyle : int {
    groupBorderRoundRect = 0,
    groupBorderRectangle = 1,
    groupBorderEllipse = 2,
    groupBorderCircle = 3,
    groupBorderDiamond = 4,
    groupBorderCloud = 5,
    groupBorderHull = 6,
    groupBorderCloudHull = 7,
};

// Dash pattern of topic and group outlines.
enum BorderStrokeStyle : int {
    borderStrokeSolid = 0,
    borderStrokeDashShort = 1,
    borderStrokeDashMedium = 2,
    borderStrokeDashLong = 3,
};

// Alignment of topic and label text; automatic exists in styles only.
enum TextAlignment : int {
    textAlignmentAuto = 0,
    textAlignmentCenter = 1,
    textAlignmentLeft = 2,
    textAlignmentRight = 3,
};

// Call-out of a label.
enum CallOutStyle : int {
    callOutNone = 0,
    callOutTapered = 1,
    callOutLine = 2,
};

// Pen of relation lines; the last three are tapered.
enum RelationLineStyle : int {
    penCable = 0,
    penSolidThick = 1,
    penDouble = 2,
    penSolidThin = 3,
    penWideCable = 4,
    penDashedDouble = 5,
    penDashedThin = 6,
    penTapered = 7,
    penReverseTapered = 8,
    penAutoTapered = 9,
};

enum RelationPathStyle : int {
    relationPathBezier = 0,
    relationPathOrtho = 1,
    relationPathRounded = 2,
    relationPathStraight = 3,
};

enum RelationArrowStyle : int {
    relationArrowNone = 0,
    relationArrowSingle = 1,
    relationArrowFilled = 2,
    relationArrowOpen = 3,
    relationArrowInhibit = 4,
    relationArrowOpenCircle = 5,
    relationArrowFilledCircle = 6,
    relationArrowOpenDiamond = 7,
    relationArrowFilledDiamond = 8,
};

// Where parent relations meet a topic.
enum ConnectionStyle : int {
    connectionStyleCentered = 0,
    connectionStyleBaseline = 1,
    connectionStyleLeftRight = 2,
};

// Clipping of embedded and floating pictures.
enum ImageClipping : int {
    imageClippingNone = 0,
    imageClippingCircle = 1,
    imageClippingEllipse = 2,
    imageClippingSquare = 3,
    imageClippingRectangle = 4,
    imageClippingHalfround = 5,
};

// 0 gives the empty string, any other unknown type "node". Parsing answers the type, 0 when
// unknown.
QString elementTypeToString(qint64 type);
int stringToElementType(const QString &string);

// An unknown style gives "disabled". Parsing is case-sensitive and answers 0 when unknown.
QString autoNumberStyleToStr(qint64 style);
int strToAutoNumberStyle(const QString &string);

// An unknown mode gives the empty string. Parsing answers the mode, 0 when unknown.
QString checkboxModeToString(qint64 mode);
int stringToCheckboxMode(const QString &string);

// Writers store "md1" for every format other than plain (1) and rich markup (2). Parsing is
// case-sensitive and answers the default when unknown.
QString textFormatToString(qint64 format);
int stringToTextFormat(const QString &string, int defaultValue);

// Case-sensitive.
QString imageSourceTypeToString(qint64 type);
bool stringToImageSourceType(const QString &string, int &type);

// An unknown type gives the empty string. Parsing answers the type, 0 when unknown.
QString ovmxGeneratorTypeString(qint64 type);
int stringToOvmxGeneratorType(const QString &string);

QString relationLineStyleToString(qint64 style);
bool stringToRelationLineStyle(const QString &string, int &style);

QString relationPathStyleToString(qint64 style);
bool stringToRelationPathStyle(const QString &string, int &style);

QString relationArrowStyleToString(qint64 style);
bool stringToRelationArrowStyle(const QString &string, int &style);

QString nodeBorderStyleToString(qint64 style);
bool stringToNodeBorderStyle(const QString &string, int &style);

QString groupBorderStyleToString(qint64 style);
bool stringToGroupBorderStyle(const QString &string, int &style);

QString borderStrokeStyleToString(qint64 style);
bool stringToBorderStrokeStyle(const QString &string, int &style);

QString textAlignmentToString(qint64 alignment);
bool stringToTextAlignment(const QString &string, int &alignment);

QString callOutStyleToString(qint64 style);
bool stringToCallOutStyle(const QString &string, int &style);

QString connectionStyleToString(qint64 style);
bool stringToConnectionStyle(const QString &string, int &style);

// Only clippings 1 to 5 are written (0 and unknown values give a null string); parsing is
// case-sensitive and takes anything else, "none" included, as 0.
QString imageClippingToString(qint64 clipping);
int stringToImageClipping(const QString &string);

// XML readers fold line breaks in attribute values into spaces, so free text kept in an attribute
// is escaped: every line break becomes backslash "N" and every backslash is doubled.
QString formatLineBreaks(const QString &text);
// Undoes formatLineBreaks; a backslash before anything else, or at the end, stays as it is.
QString restoreLineBreaks(const QString &text);

// Days as "dd-MM-yyyy" in the local time zone, independent of the user's locale. An invalid date
// gives the empty string; a null, empty or unreadable string gives an invalid date, otherwise the
// start of that day in local time.
QString dateToString(const QDateTime &date);
QDateTime stringToDate(const QString &string);
