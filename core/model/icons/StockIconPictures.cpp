/*
 * Paints the stock pictures at run time. A resource name is split into a word and a pixel side,
 * the word is looked up in a table of recipes built on first use, and the recipe is painted into a
 * square image of that side. A recipe names an emoji, a letter or digit badge, or a shape laid out
 * on a fixed grid that is scaled to the side. Tilting happens while painting, greying on the
 * finished image. A name that does not parse, or whose word has no recipe, gives a null image.
 */
#include "core/model/icons/StockIcons.h"

#include "core/support/PictureUtils.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

// The pictures behind the stock icon resource names. They are our own: emoji of the Noto Color
// Emoji font where one fits the name, otherwise simple glyphs drawn here, and neutral letter
// badges for names of outside services.

namespace {

// Selects the painting routine. Emoji, Digit and Letters are painted by drawRecipe itself in
// pixels; the other values reach drawGlyph through its default branch. A new shape therefore needs
// a case in drawGlyph, or its picture stays blank.
enum class Glyph {
    Emoji,
    Flag,
    Digit,
    Letters,
    ArrowDivide,
    ArrowJoin,
    Steering,
    ChartPie,
    Calculator,
    Blackboard,
    Tablet,
    Hat,
    Lighthouse,
    Filter,
    Server,
    Database,
    Missing,
};

// The two effects act at different stages: Tilt is read in the emoji branch of drawRecipe and has
// no influence on other glyphs, while bundleImageNamed applies Grey to the whole finished image.
enum class Effect { None, Grey, Tilt };

// Describes one picture independently of its size. Which fields count depends on the glyph: corner
// and Tilt are read for emoji alone, and the drawn shapes ignore text.
struct Recipe
{
    // The default matters: emoji() never sets the glyph and relies on it.
    Glyph glyph = Glyph::Emoji;
    // Emoji text, or the letters of a badge, or the digit.
    QString text;
    // Fill of badges and of the shapes that come in several colours. It stays invalid for emoji
    // and for shapes with fixed colours, such as ChartPie or Calculator, which do not read it.
    QColor color;
    Effect effect = Effect::None;
    // A small emoji in the lower right corner.
    QString corner;
};

Recipe emoji(const char *text, Effect effect = Effect::None, const char *corner = nullptr)
{
    Recipe recipe;
    recipe.text = QString::fromUtf8(text);
    recipe.effect = effect;
    // A null corner leaves the string empty, which drawRecipe takes as no corner picture.
    if (corner)
        recipe.corner = QString::fromUtf8(corner);
    return recipe;
}

// Colour and text may be left out for shapes that bring their own colours, for example
// Glyph::Tablet.
Recipe glyph(Glyph kind, QColor color = {}, const QString &text = {})
{
    Recipe recipe;
    recipe.glyph = kind;
    recipe.color = color;
    recipe.text = text;
    return recipe;
}

// Gives the letter badges one common slate colour, so they differ by their letters alone. The text
// is read as Latin-1, not UTF-8 as in emoji().
Recipe letters(const char *text)
{
    return glyph(Glyph::Letters, QColor(96, 108, 128), QString::fromLatin1(text));
}

// The table is built by the first call and never changes afterwards, so iterators and references
// into it stay valid while the program runs.
const QHash<QString, Recipe> &recipes()
{
    static const QHash<QString, Recipe> table = [] {
        QHash<QString, Recipe> t;
        // Inserting a word a second time replaces its earlier recipe without notice, so words have
        // to be unique across both catalogues' sections.
        auto add = [&t](const char *word, const Recipe &recipe) {
            t.insert(QLatin1String(word), recipe);
        };
        // Shared by the flags, the hats and the lighthouse, so that equal colour names look the
        // same.
        const QColor green(46, 160, 67), yellow(240, 196, 25), red(218, 54, 51);
        // Current catalogue.
        add("ok", emoji("\u2705"));
        add("delete", emoji("\u274C"));
        add("todo", emoji("\U0001F4CB"));
        add("time", emoji("\u23F0"));
        add("hourglass", emoji("\u23F3"));
        add("calendar", emoji("\U0001F4C5"));
        add("bell", emoji("\U0001F514"));
        add("question", emoji("\u2753"));
        // U+FE0F asks for the coloured form of a character that also exists as plain text. The
        // font check looks at the first code point only, here U+2139, so the selector does not
        // affect it.
        add("information", emoji("\u2139\uFE0F"));
        add("warning", emoji("\u26A0\uFE0F"));
        add("high_priority", emoji("\u2757"));
        add("create", emoji("\u26A1"));
        add("favorite", emoji("\u2B50"));
        add("target", emoji("\U0001F3AF"));
        add("green_flag", glyph(Glyph::Flag, green));
        add("yellow_flag", glyph(Glyph::Flag, yellow));
        add("red_flag", glyph(Glyph::Flag, red));
        add("finish_flag", emoji("\U0001F3C1"));
        add("plus", emoji("\u2795"));
        add("minus", emoji("\u2796"));
        add("key", emoji("\U0001F511"));
        add("lock", emoji("\U0001F512"));
        add("unlock", emoji("\U0001F513"));
        add("trash", emoji("\U0001F5D1\uFE0F"));
        add("thumbs_up", emoji("\U0001F44D"));
        add("thumbs_down", emoji("\U0001F44E"));
        add("handshake", emoji("\U0001F91D"));
        add("arrow_up", emoji("\u2B06\uFE0F"));
        add("arrow_down", emoji("\u2B07\uFE0F"));
        add("arrow_left", emoji("\u2B05\uFE0F"));
        add("arrow_right", emoji("\u27A1\uFE0F"));
        add("arrow_divide", glyph(Glyph::ArrowDivide, QColor(52, 120, 198)));
        add("arrow_join", glyph(Glyph::ArrowJoin, QColor(52, 120, 198)));
        add("emoticon_happy", emoji("\U0001F600"));
        add("emoticon_lol", emoji("\U0001F602"));
        add("emoticon_wink", emoji("\U0001F609"));
        add("neutral", emoji("\U0001F610"));
        add("emoticon_sad", emoji("\U0001F641"));
        add("emoticon_crying", emoji("\U0001F622"));
        add("emoticon_heart", emoji("\U0001F60D"));
        add("cake", emoji("\U0001F382"));
        add("party_baloon", emoji("\U0001F388"));
        add("user_male", emoji("\U0001F468"));
        add("user_male_2", emoji("\U0001F9D4"));
        add("user_female", emoji("\U0001F469"));
        add("user_female_2", emoji("\U0001F475"));
        add("graduation_cap", emoji("\U0001F393"));
        add("user_officer", emoji("\U0001F46E"));
        // U+200D joins the person and the briefcase into a single picture. A font that knows both
        // but not the pair would draw them side by side, and emojiFontHas would still accept the
        // text.
        add("user_finance", emoji("\U0001F9D1\u200D\U0001F4BC"));
        add("user_worker", emoji("\U0001F477"));
        add("car", emoji("\U0001F697"));
        add("truck", emoji("\U0001F69A"));
        add("airplane", emoji("\u2708\uFE0F"));
        add("compass", emoji("\U0001F9ED"));
        add("steering", glyph(Glyph::Steering, QColor(70, 70, 70)));
        add("anchor", emoji("\u2693"));
        add("find", emoji("\U0001F50D"));
        add("wall", emoji("\U0001F9F1"));
        add("hammer", emoji("\U0001F528"));
        add("sword", emoji("\U0001F5E1\uFE0F"));
        add("crown", emoji("\U0001F451"));
        add("bang", emoji("\U0001F4A5"));
        add("award", emoji("\U0001F3C5"));
        add("light_on", emoji("\U0001F4A1"));
        // The same bulb as light_on, with its colours taken out after painting.
        add("light_off", emoji("\U0001F4A1", Effect::Grey));
        add("balance", emoji("\u2696\uFE0F"));
        add("banknotes", emoji("\U0001F4B5"));
        add("coins", emoji("\U0001FA99"));
        add("shopping_cart", emoji("\U0001F6D2"));
        add("chart_pie", glyph(Glyph::ChartPie));
        add("chart_bar", emoji("\U0001F4CA"));
        add("chart_up", emoji("\U0001F4C8"));
        add("chart_down", emoji("\U0001F4C9"));
        add("pencil", emoji("\u270F\uFE0F"));
        add("measure", emoji("\U0001F4CF"));
        add("calculator", glyph(Glyph::Calculator));
        add("cut", emoji("\u2702\uFE0F"));
        add("blackboard", glyph(Glyph::Blackboard));
        add("book_open", emoji("\U0001F4D6"));
        add("film", emoji("\U0001F39E\uFE0F"));
        add("youtube", letters("YT"));
        add("music", emoji("\U0001F3B5"));
        add("microphone", emoji("\U0001F3A4"));
        add("camera", emoji("\U0001F4F7"));
        add("tablet", glyph(Glyph::Tablet));
        add("laptop", emoji("\U0001F4BB"));
        add("home", emoji("\U0001F3E0"));
        add("shop", emoji("\U0001F3EA"));
        add("clinic", emoji("\U0001F3E5"));
        add("pill", emoji("\U0001F48A"));
        add("football", emoji("\u26BD"));
        add("sport", emoji("\U0001F3C0"));
        add("running", emoji("\U0001F3C3"));
        add("id_card", emoji("\U0001FAAA"));
        add("phone", emoji("\U0001F4DE"));
        add("email", emoji("\U0001F4E7"));
        add("attach", emoji("\U0001F4CE"));
        add("folder", emoji("\U0001F4C1"));
        add("document", emoji("\U0001F4C4"));
        add("note", emoji("\U0001F5D2\uFE0F"));
        add("tools", emoji("\U0001F6E0\uFE0F"));
        add("puzzle", emoji("\U0001F9E9"));
        add("gift", emoji("\U0001F381"));
        add("roadworks", emoji("\U0001F6A7"));
        add("recycle", emoji("\u267B\uFE0F"));
        add("globe", emoji("\U0001F30D"));
        add("wine", emoji("\U0001F377"));
        add("coffee", emoji("\u2615"));
        add("food", emoji("\U0001F37D\uFE0F"));
        add("chili_pepper", emoji("\U0001F336\uFE0F"));
        add("tree", emoji("\U0001F333"));
        add("clover", emoji("\U0001F340"));
        add("cat", emoji("\U0001F431"));
        add("dog", emoji("\U0001F436"));
        add("bird", emoji("\U0001F426"));
        add("bug", emoji("\U0001F41B"));
        add("bumblebee", emoji("\U0001F41D"));
        add("dolphin", emoji("\U0001F42C"));
        add("elephant", emoji("\U0001F418"));
        add("ladybird", emoji("\U0001F41E"));
        add("lion", emoji("\U0001F981"));
        add("owl", emoji("\U0001F989"));
        add("snail", emoji("\U0001F40C"));
        add("alligator", emoji("\U0001F40A"));
        add("flower", emoji("\U0001F338"));
        add("summer", emoji("\u2600\uFE0F"));
        add("autumn", emoji("\U0001F342"));
        add("winter", emoji("\u2744\uFE0F"));
        add("cloud", emoji("\u2601\uFE0F"));
        add("partly_cloudy", emoji("\u26C5"));
        add("rain", emoji("\U0001F327\uFE0F"));
        add("dry", emoji("\U0001F3DC\uFE0F"));
        // Adds circled_0 to circled_9. The names are put together at run time, so they go straight
        // into the table instead of through add, which takes a literal.
        for (int digit = 0; digit <= 9; ++digit) {
            t.insert(QStringLiteral("circled_") + QString::number(digit),
                     glyph(Glyph::Digit, QColor(52, 120, 198), QString::number(digit)));
        }
        add("dropbox", letters("DB"));
        add("google_drive", letters("GD"));
        add("facebook", letters("FB"));
        add("linkedin", letters("LI"));
        add("instagram", letters("IG"));
        add("pinterest", letters("PI"));
        add("whatsapp", letters("WA"));
        add("snapchat", letters("SC"));
        // This word and the next two belong to the deprecated names: they are left out of the
        // ordered catalogue but can still be asked for by name, so their recipes must stay.
        add("twitter", letters("TW"));
        add("skype", letters("SK"));
        add("google_plus", letters("G+"));
        add("print", emoji("\U0001F5A8\uFE0F"));
        add("wifi", emoji("\U0001F4F6"));
        add("black_hat", glyph(Glyph::Hat, QColor(40, 40, 40)));
        add("blue_hat", glyph(Glyph::Hat, QColor(52, 120, 198)));
        add("green_hat", glyph(Glyph::Hat, green));
        add("red_hat", glyph(Glyph::Hat, red));
        add("white_hat", glyph(Glyph::Hat, QColor(250, 250, 250)));
        add("yellow_hat", glyph(Glyph::Hat, yellow));
        add("apple_fruit", emoji("\U0001F34E"));
        add("pear", emoji("\U0001F350"));
        add("banana", emoji("\U0001F34C"));
        add("lighthouse", glyph(Glyph::Lighthouse, red));
        add("sea_waves", emoji("\U0001F30A"));
        add("alps", emoji("\U0001F3D4\uFE0F"));
        add("campfire", emoji("\U0001F525"));
        add("swimming", emoji("\U0001F3CA"));
        add("kicking", emoji("\U0001F94B"));
        add("family", emoji("\U0001F46A"));
        add("boy", emoji("\U0001F466"));
        add("girl", emoji("\U0001F467"));
        add("children", emoji("\U0001F9D2"));
        add("baby", emoji("\U0001F476"));
        add("briefcase", emoji("\U0001F4BC"));
        add("cabinet", emoji("\U0001F5C4\uFE0F"));
        add("filter", glyph(Glyph::Filter, QColor(52, 120, 198)));
        // No single emoji fits, so a small flame is laid over the corner of the brick wall.
        add("firewall", emoji("\U0001F9F1", Effect::None, "\U0001F525"));
        add("shield", emoji("\U0001F6E1\uFE0F"));
        add("swiss_knife", emoji("\U0001F52A"));
        add("thermometer", emoji("\U0001F321\uFE0F"));
        add("water", emoji("\U0001F4A7"));
        add("construction", emoji("\U0001F3D7\uFE0F"));
        // Legacy pictures under names of their own.
        add("tick", emoji("\u2714\uFE0F"));
        add("cross", emoji("\u2716\uFE0F"));
        add("cog", emoji("\u2699\uFE0F"));
        add("lightning", emoji("\u26A1"));
        add("star", emoji("\u2B50"));
        // The legacy catalogue asks for flag_green_32 where the current one asks for green_flag,
        // so the same drawing is entered under both words. The same holds for the thumbs and for
        // ipad and tablet.
        add("flag_green", glyph(Glyph::Flag, green));
        add("flag_yellow", glyph(Glyph::Flag, yellow));
        add("flag_red", glyph(Glyph::Flag, red));
        add("group", emoji("\U0001F465"));
        add("thumb_up", emoji("\U0001F44D"));
        add("thumb_down", emoji("\U0001F44E"));
        add("ipad", glyph(Glyph::Tablet));
        add("exclamation", emoji("\u2757"));
        add("error", emoji("\u26D4"));
        add("denied", emoji("\U0001F6AB"));
        add("user_student", emoji("\U0001F9D1\u200D\U0001F393"));
        add("arrow_switch", emoji("\U0001F504"));
        add("arrow_turn_left", emoji("\u21A9\uFE0F"));
        add("arrow_turn_right", emoji("\u21AA\uFE0F"));
        add("emotion_smile", emoji("\U0001F642"));
        add("emotion_grin", emoji("\U0001F601"));
        add("emotion_wink", emoji("\U0001F609"));
        add("emoticon_oops", emoji("\U0001F633"));
        add("emotion_angry", emoji("\U0001F620"));
        add("emotion_too_sad", emoji("\U0001F62D"));
        add("milestone", emoji("\U0001F4CD"));
        add("bomb", emoji("\U0001F4A3"));
        add("ax", emoji("\U0001FA93"));
        add("heraldic_cross", emoji("\u269C\uFE0F"));
        add("rosette", emoji("\U0001F3F5\uFE0F"));
        // The scales of balance, turned by 15 degrees.
        add("unbalance", emoji("\u2696\uFE0F", Effect::Tilt));
        add("money", emoji("\U0001F4B0"));
        add("basket", emoji("\U0001F9FA"));
        add("books", emoji("\U0001F4DA"));
        add("sound", emoji("\U0001F50A"));
        add("mathematics", emoji("\U0001F9EE"));
        add("computer", emoji("\U0001F5A5\uFE0F"));
        add("server", glyph(Glyph::Server));
        add("database", glyph(Glyph::Database));
        add("mail", emoji("\u2709\uFE0F"));
        add("dead_end", emoji("\U0001F6D1"));
        add("traffic_lights", emoji("\U0001F6A6"));
        // Topic links and unresolved names.
        add("link", emoji("\U0001F517"));
        add("link_invalid", emoji("\U0001F517", Effect::None, "\u274C"));
        // missingStockIconImage asks for this word as missing_32; without the entry the
        // placeholder itself would be a null image.
        add("missing", glyph(Glyph::Missing));
        // The icon history's stand-in for a picture that is gone.
        add("locked", emoji("\U0001F512"));
        return t;
    }();
    return table;
}

// One spelling serves both the font check and the drawing, so that the font tested is the font
// asked for when painting.
const QString &emojiFamily()
{
    static const QString family = QStringLiteral("Noto Color Emoji");
    return family;
}

// Tells whether the emoji font itself can draw the text, so that drawRecipe can fall back to a
// badge instead of painting an empty box.
bool emojiFontHas(const QString &text)
{
    // Looked up once, on the first call. A font that becomes available later is not noticed until
    // the program is restarted. The pixel size has no bearing on which characters are covered.
    static const QRawFont raw = [] {
        QFont font(emojiFamily());
        font.setPixelSize(32);
        return QRawFont::fromFont(font);
    }();
    // Qt quietly substitutes another family when the requested one is not installed, so a valid
    // raw font proves nothing until its family name is compared.
    if (!raw.isValid() || !raw.familyName().contains(emojiFamily(), Qt::CaseInsensitive))
        return false;
    // Most of these emoji lie above U+FFFF and take two UTF-16 units, so the text is converted to
    // whole code points first. Empty text yields 0 and counts as not covered.
    const uint first = text.isEmpty() ? 0 : text.toUcs4().value(0);
    return first != 0 && raw.supportsCharacter(first);
}

void drawEmoji(QPainter &painter, const QString &text, const QRectF &box)
{
    QFont font(emojiFamily());
    // The glyph takes 82 percent of the box height to leave a margin: 39 pixels in a box of 48,
    // and 19 in its corner box of 24. QFont refuses a pixel size below 1, hence the lower bound.
    font.setPixelSize(std::max(1, static_cast<int>(box.height() * 0.82)));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}

// Paints a filled badge with white text. Round badges are used for digits and for the emoji
// fallback, rounded squares for the service letters.
void drawLetters(QPainter &painter, const QString &text, const QColor &fill, qreal side, bool round)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The badge keeps a margin of 8 percent on each side, so at 48 pixels it spans 3.84 to 44.16.
    const QRectF box(side * 0.08, side * 0.08, side * 0.84, side * 0.84);
    if (round)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, side * 0.18, side * 0.18);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Two letters need a smaller font than one character to fit the badge: at 48 pixels they get
    // 18 pixels, a single digit 24.
    font.setPixelSize(std::max(1, static_cast<int>(side * (text.size() > 1 ? 0.38 : 0.5))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

// Glyphs drawn on a 100 x 100 grid.
void drawGlyph(QPainter &painter, const Recipe &recipe)
{
    // Lengths and pen widths here are grid units that drawRecipe has already scaled, so the
    // outline of 5 is 2.4 pixels wide at side 48. Pen and brush carry over between calls, so each
    // shape sets its own before drawing.
    const QColor ink(60, 60, 60);
    QPen outline(ink, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (recipe.glyph) {
    case Glyph::Flag: {
        // The pole goes first because the edge of the cloth has to lie over it.
        painter.setPen(QPen(ink, 7, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(24, 12), QPointF(24, 90));
        QPainterPath cloth;
        cloth.moveTo(27, 14);
        cloth.cubicTo(45, 6, 60, 22, 82, 14);
        cloth.lineTo(82, 52);
        // The lower edge is the upper curve moved 38 units down and run backwards, which keeps the
        // cloth equally high along its wave. Change the control points of both curves together.
        cloth.cubicTo(60, 60, 45, 44, 27, 52);
        cloth.closeSubpath();
        // The edge is a darker shade of the fill, so the flag keeps a visible outline whichever
        // colour it has.
        painter.setPen(QPen(recipe.color.darker(130), 3));
        painter.setBrush(recipe.color);
        painter.drawPath(cloth);
        break;
    }
    case Glyph::ArrowDivide:
    case Glyph::ArrowJoin: {
        // The mirroring below must not outlive this shape, so the painter state is saved here and
        // restored at the end.
        painter.save();
        if (recipe.glyph == Glyph::ArrowJoin) {
            // Joining is dividing seen in a mirror: x becomes 100 - x, so the stem that starts at
            // x = 10 now starts at x = 90 and the branches come in from the left.
            painter.translate(100, 0);
            painter.scale(-1, 1);
        }
        painter.setPen(QPen(recipe.color, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(10, 50);
        path.lineTo(40, 50);
        path.moveTo(40, 50);
        path.cubicTo(55, 50, 60, 25, 78, 25);
        // Going back to the fork starts a second branch from the same point; without this move it
        // would continue from the end of the first one.
        path.moveTo(40, 50);
        path.cubicTo(55, 50, 60, 75, 78, 75);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(recipe.color);
        // Dividing puts a head on each branch, joining puts a single head on the stem. The
        // coordinates of the latter are also mirrored, so its tip at x = 2 appears at x = 98.
        if (recipe.glyph == Glyph::ArrowDivide) {
            painter.drawPolygon(QPolygonF({{74, 12}, {94, 25}, {74, 38}}));
            painter.drawPolygon(QPolygonF({{74, 62}, {94, 75}, {74, 88}}));
        } else {
            painter.drawPolygon(QPolygonF({{20, 37}, {2, 50}, {20, 63}}));
        }
        painter.restore();
        break;
    }
    case Glyph::Steering: {
        painter.setPen(QPen(recipe.color, 9));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(10, 10, 80, 80));
        painter.setPen(QPen(recipe.color, 8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14, 46), QPointF(86, 46));
        painter.drawLine(QPointF(50, 50), QPointF(50, 88));
        // The hub is painted last to cover the place where the spokes meet.
        painter.setPen(Qt::NoPen);
        painter.setBrush(recipe.color);
        painter.drawEllipse(QPointF(50, 50), 11, 11);
        break;
    }
    case Glyph::ChartPie: {
        const QRectF pie(10, 10, 80, 80);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(52, 120, 198));
        // drawPie counts in sixteenths of a degree, anticlockwise from three o'clock. The slices
        // run 90 to 290, 290 to 390 and 30 to 90 degrees; 200, 100 and 60 add up to the full
        // circle, so changing one means adjusting another.
        painter.drawPie(pie, 90 * 16, 200 * 16);
        painter.setBrush(QColor(240, 196, 25));
        painter.drawPie(pie, 290 * 16, 100 * 16);
        painter.setBrush(QColor(218, 54, 51));
        // The last slice is shifted up and to the right, roughly along its own middle direction,
        // so it looks pulled out of the pie.
        painter.drawPie(pie.translated(4, -4), 30 * 16, 60 * 16);
        break;
    }
    case Glyph::Calculator: {
        painter.setPen(outline);
        painter.setBrush(QColor(225, 225, 225));
        painter.drawRoundedRect(QRectF(20, 8, 60, 84), 8, 8);
        painter.setBrush(QColor(170, 200, 170));
        painter.drawRect(QRectF(29, 17, 42, 18));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // Nine keys of 10 units at a step of 15. The last ends at x = 70 and y = 84, inside the
        // case that reaches 80 and 92.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                painter.drawRect(QRectF(30 + column * 15, 44 + row * 15, 10, 10));
        }
        break;
    }
    case Glyph::Blackboard: {
        painter.setPen(QPen(QColor(150, 100, 50), 6));
        painter.setBrush(QColor(40, 90, 60));
        painter.drawRect(QRectF(8, 14, 84, 58));
        painter.setPen(QPen(QColor(150, 100, 50), 6, Qt::SolidLine, Qt::RoundCap));
        // The legs start at y = 72, the lower edge of the board, and spread outwards.
        painter.drawLine(QPointF(30, 72), QPointF(22, 92));
        painter.drawLine(QPointF(70, 72), QPointF(78, 92));
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(20, 32), QPointF(56, 32));
        painter.drawLine(QPointF(20, 46), QPointF(72, 46));
        break;
    }
    case Glyph::Tablet: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(50, 50, 50));
        painter.drawRoundedRect(QRectF(16, 6, 68, 88), 10, 10);
        painter.setBrush(QColor(120, 170, 220));
        painter.drawRect(QRectF(22, 14, 56, 68));
        painter.setBrush(QColor(200, 200, 200));
        // The button sits halfway between the end of the screen at y = 82 and the end of the case
        // at y = 94.
        painter.drawEllipse(QPointF(50, 88), 3, 3);
        break;
    }
    case Glyph::Hat: {
        painter.setPen(QPen(QColor(60, 60, 60), 3));
        painter.setBrush(recipe.color);
        // The brim comes before the crown, so that the crown hides the rear part of it.
        painter.drawEllipse(QRectF(6, 62, 88, 20));
        QPainterPath crown;
        crown.moveTo(24, 70);
        crown.lineTo(28, 22);
        crown.cubicTo(40, 16, 60, 16, 72, 22);
        crown.lineTo(76, 70);
        crown.cubicTo(60, 76, 40, 76, 24, 70);
        painter.drawPath(crown);
        painter.setPen(Qt::NoPen);
        // The band has to stand out from the hat: white has a lightness of 250 and gets a dark
        // band, green has about 103 and gets a light one.
        painter.setBrush(recipe.color.lightness() > 128 ? QColor(60, 60, 60)
                                                        : QColor(230, 230, 230));
        painter.drawRect(QRectF(26, 56, 48, 8));
        break;
    }
    case Glyph::Lighthouse: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 220, 90, 160));
        // The beams are drawn before the lamp room, which then covers the point where they meet.
        painter.drawPolygon(QPolygonF({{50, 20}, {96, 8}, {96, 32}}));
        painter.drawPolygon(QPolygonF({{50, 20}, {4, 8}, {4, 32}}));
        painter.setPen(QPen(QColor(60, 60, 60), 3));
        painter.setBrush(QColor(60, 60, 60));
        painter.drawRect(QRectF(38, 12, 24, 16));
        // Four bands of 15 units stack from y = 28 down to 88, where the water begins. Each is 5
        // units wider than the one above, 28, 33, 38 and 43, and even bands take the recipe's
        // colour while odd ones are white.
        for (int band = 0; band < 4; ++band) {
            painter.setBrush(band % 2 == 0 ? recipe.color : QColor(250, 250, 250));
            const qreal top = 28 + band * 15;
            const qreal inset = band * 2.5;
            painter.drawRect(QRectF(36 - inset, top, 28 + 2 * inset, 15));
        }
        painter.setBrush(QColor(90, 140, 200));
        painter.drawRect(QRectF(14, 88, 72, 8));
        break;
    }
    case Glyph::Filter: {
        painter.setPen(
            QPen(recipe.color.darker(130), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(recipe.color);
        // drawPolygon joins the last point to the first. The spout ends at y = 86 on the right and
        // 78 on the left, which gives it a slanted mouth.
        painter.drawPolygon(
            QPolygonF({{10, 14}, {90, 14}, {58, 50}, {58, 86}, {42, 78}, {42, 50}}));
        break;
    }
    case Glyph::Server: {
        painter.setPen(outline);
        for (int unit = 0; unit < 3; ++unit) {
            const QRectF box(14, 10 + unit * 28, 72, 22);
            // The lamp of the previous unit switched the pen off, so the outline has to be set
            // again on each pass.
            painter.setPen(outline);
            painter.setBrush(QColor(200, 205, 215));
            painter.drawRoundedRect(box, 4, 4);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(46, 160, 67));
            painter.drawEllipse(QPointF(box.right() - 12, box.center().y()), 4, 4);
        }
        break;
    }
    case Glyph::Database: {
        painter.setPen(outline);
        painter.setBrush(QColor(200, 205, 215));
        QPainterPath body;
        body.moveTo(16, 22);
        body.lineTo(16, 78);
        // Unlike drawArc below, arcTo takes whole degrees. The arc starts at the left point (16,
        // 78), where the line just ended, and runs through the bottom to (84, 78).
        body.arcTo(QRectF(16, 66, 68, 24), 180, 180);
        body.lineTo(84, 22);
        painter.drawPath(body);
        // The body path is left open at the top, so no straight line is stroked there; this
        // ellipse covers the gap and forms the lid.
        painter.drawEllipse(QRectF(16, 10, 68, 24));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(16, 34, 68, 24), 180 * 16, 180 * 16);
        painter.drawArc(QRectF(16, 52, 68, 24), 180 * 16, 180 * 16);
        break;
    }
    case Glyph::Missing: {
        QPen dashed(QColor(150, 150, 150), 5, Qt::DashLine);
        painter.setPen(dashed);
        painter.setBrush(QColor(240, 240, 240));
        painter.drawRoundedRect(QRectF(10, 10, 80, 80), 10, 10);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // The size is in grid units as well: at 32 pixels the question mark comes out about 19
        // pixels high.
        font.setPixelSize(60);
        painter.setFont(font);
        painter.setPen(QColor(150, 150, 150));
        painter.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    // These are painted by drawRecipe and do not get here. They are listed so that the switch
    // names every enumerator and a compiler can warn about a forgotten new one.
    case Glyph::Emoji:
    case Glyph::Digit:
    case Glyph::Letters:
        break;
    }
}

// Paints a recipe into a square of the given side in pixels. The painter should arrive without a
// transform, because the emoji branch resets it.
void drawRecipe(QPainter &painter, const Recipe &recipe, qreal side)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (recipe.glyph) {
    case Glyph::Emoji:
        if (emojiFontHas(recipe.text)) {
            if (recipe.effect == Effect::Tilt) {
                // Moves the origin to the centre, turns, and moves back, so the picture tilts in
                // place instead of swinging around the upper left corner. A negative angle turns
                // anticlockwise.
                painter.translate(side / 2, side / 2);
                painter.rotate(-15);
                painter.translate(-side / 2, -side / 2);
            }
            drawEmoji(painter, recipe.text, QRectF(0, 0, side, side));
            // Undoes the tilt, so that a corner picture stands upright in its own quarter.
            painter.resetTransform();
            // The corner emoji is checked on its own; if the font lacks it, the main picture is
            // still drawn, just without the addition.
            if (!recipe.corner.isEmpty() && emojiFontHas(recipe.corner))
                drawEmoji(painter, recipe.corner,
                          QRectF(side * 0.5, side * 0.5, side * 0.5, side * 0.5));
        } else {
            // Without the emoji font a neutral badge keeps the icon recognisable as present.
            drawLetters(painter, QStringLiteral("?"), QColor(140, 140, 140), side, true);
        }
        break;
    case Glyph::Digit:
        drawLetters(painter, recipe.text, recipe.color, side, true);
        break;
    case Glyph::Letters:
        drawLetters(painter, recipe.text, recipe.color, side, false);
        break;
    default:
        // From here on the shape is drawn in units of 0 to 100; at side 48 one unit is 0.48
        // pixels.
        painter.scale(side / 100, side / 100);
        drawGlyph(painter, recipe);
        break;
    }
}

QImage greyed(const QImage &image)
{
    // In this format each pixel is one QRgb whose colours are not multiplied by alpha, so the grey
    // value is computed from the true colour even at soft edges. The source image is left as it
    // was.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // qGray weights red, green and blue 11, 16 and 5 to 32, so (240, 196, 25) becomes 184.
            // Alpha is kept, and with it the outline of the picture.
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return result;
}

// "ic8_48_word" and "ic8_96_word" at 48 and 96 pixels, "word_32" and "word_64" at 32 and 64.
bool parseResourceName(const QString &resourceName, QString *word, int *side)
{
    // The prefixes are tested first and win over a suffix: ic8_48_wall gives wall at 48, and
    // wall_32 gives wall at 32. Both prefixes have seven characters, which the mid(7) below
    // depends on.
    if (resourceName.startsWith(QLatin1String("ic8_48_"))) {
        *side = 48;
    } else if (resourceName.startsWith(QLatin1String("ic8_96_"))) {
        *side = 96;
    } else if (resourceName.endsWith(QLatin1String("_32"))) {
        *side = 32;
        *word = resourceName.chopped(3);
        return true;
    } else if (resourceName.endsWith(QLatin1String("_64"))) {
        *side = 64;
        *word = resourceName.chopped(3);
        return true;
    } else {
        // Neither output is touched here, so the caller must check the result before using them.
        return false;
    }
    *word = resourceName.mid(7);
    return true;
}

} // namespace

// Paints afresh on each call; keeping the result is left to iconNamed. An unknown word gives a
// null image, not the placeholder.
QImage StockIcons::bundleImageNamed(const QString &resourceName)
{
    QString word;
    int side = 0;
    if (!parseResourceName(resourceName, &word, &side))
        return {};
    const auto recipe = recipes().constFind(word);
    if (recipe == recipes().constEnd())
        return {};
    // The block captures local variables by reference, so it has to run before this call returns.
    const QImage image = unscaledImageWithDrawingBlock(
        [&](QPainter &painter) { drawRecipe(painter, recipe.value(), side); }, side, side);
    // Greying works on the finished pixels because colour emoji bring their own colours and ignore
    // the painter's pen.
    return recipe->effect == Effect::Grey ? greyed(image) : image;
}
