#include "app/kit/MenuTranslator.h"

#include "app/kit/CommandTitles.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QMenu>

namespace {

enum TitleMode { TitleLocalized, TitleWithEllipsis, TitleItself };

struct TitleRow
{
    const char16_t *title;
    const char *key;
    TitleMode mode;
};

// English title -> string-table key, in the order the rows are added.
const TitleRow titleRows[] = {
    {u"Orvella", nullptr, TitleItself},
    {u"Services", nullptr, TitleItself},
    {u"About Orvella…", "menu_about", TitleWithEllipsis},
    {u"Preferences", "preferences_title", TitleWithEllipsis},
    {u"Check for Updates…", "check_for_updates_title", TitleWithEllipsis},
    {u"Hide Orvella", "menu_hide_orvella", TitleLocalized},
    {u"Hide Others", "menu_hide_other_apps", TitleLocalized},
    {u"Show All", "menu_show_all", TitleLocalized},
    {u"Quit Orvella", "menu_quit_orvella", TitleLocalized},
    {u"Mind Map", "mindmap_mindmap", TitleLocalized},
    {u"File", "menu_file", TitleLocalized},
    {u"New", "action_new_mindmap", TitleLocalized},
    {u"Open", "action_open", TitleLocalized},
    {u"Open…", "action_open", TitleWithEllipsis},
    {u"Open Recent", "menu_open_recent_mindmap", TitleLocalized},
    {u"View Mind Map", "action_view_mindmap", TitleWithEllipsis},
    {u"Favorites", "action_favorites", TitleLocalized},
    {u"Search in Directories", "action_search_in_directories", TitleLocalized},
    {u"Duplicate", "map_list_clone_map_condensed", TitleLocalized},
    {u"New Map from selection", "editor_menu_map_from_selection", TitleLocalized},
    {u"New Linked Map from selection", "editor_menu_linked_map_from_selection", TitleLocalized},
    {u"Close", "close_button_title", TitleLocalized},
    {u"Back", "editor_menu_history_condensed", TitleLocalized},
    {u"Save", "action_save_document", TitleLocalized},
    {u"Save…", "action_save_document", TitleWithEllipsis},
    {u"Save As…", "action_save_document_as", TitleLocalized},
    {u"Save All", "action_save_all_documents", TitleLocalized},
    {u"Revert to Saved", "action_revert_to_saved_document", TitleLocalized},
    {u"Mind Map Info", "editor_menu_mindmap_info", TitleWithEllipsis},
    {u"Import", "action_import", TitleWithEllipsis},
    {u"Import pdf bookmarks", "action_import_pdf_bookmarks", TitleWithEllipsis},
    {u"Delete Mind Map", "delete_mindmap_dialog_title", TitleWithEllipsis},
    {u"Export Mind Map", "action_export_mindmap", TitleWithEllipsis},
    {u"Export Mind Map to Cloud", "action_export_mindmap_to_cloud", TitleWithEllipsis},
    {u"Export Outline", "action_export_outline", TitleWithEllipsis},
    {u"Mail Mind Map", "editor_menu_share", TitleWithEllipsis},
    {u"Print Mind Map", "editor_menu_print_mindmap", TitleWithEllipsis},
    {u"Print Outline", "editor_menu_print_outline", TitleWithEllipsis},
    {u"Export as Website", "action_export_as_website", TitleWithEllipsis},
    {u"Add to Templates", "action_add_to_templates", TitleLocalized},
    {u"Add to Favorites", "action_add_to_favorites", TitleLocalized},
    {u"Calendar", "menu_group_calendar_title", TitleLocalized},
    {u"Edit", "editor_menu_edit_group", TitleLocalized},
    {u"Add", "action_add", TitleLocalized},
    {u"Add Child Topic", "node_editor_add_child_topic", TitleLocalized},
    {u"Add Sibling Topic", "action_add_sibling_topic", TitleLocalized},
    {u"Insert Sibling Topic", "insert_sibling_topic", TitleLocalized},
    {u"Insert Topic", "action_insert_parent_topic", TitleLocalized},
    {u"Add Central Theme", "action_add_central_theme", TitleLocalized},
    {u"Add Label", "topic_menu_add_label", TitleLocalized},
    {u"Add Label in Topic", "action_add_label_in_topic", TitleLocalized},
    {u"Add Cross Link", "action_add_cross_link", TitleLocalized},
    {u"Add Group Border", "action_add_group_border", TitleLocalized},
    {u"Make Main Central Theme", "action_set_main_central_theme", TitleLocalized},
    {u"Undo", "editor_menu_undo", TitleLocalized},
    {u"Redo", "editor_menu_redo", TitleLocalized},
    {u"Cut", "topic_menu_cut", TitleLocalized},
    {u"Copy", "action_copy", TitleLocalized},
    {u"Copy Image", "action_copy_image", TitleLocalized},
    {u"Copy as Image", "action_copy_as_image", TitleLocalized},
    {u"Copy as Outline", "editor_menu_copy_outline", TitleLocalized},
    {u"Copy as Opml", "action_copy_as_opml", TitleLocalized},
    {u"Copy Branch as Opml", "action_copy_selection_as_opml", TitleLocalized},
    {u"Copy Branch as Image", "action_copy_branch_as_image", TitleLocalized},
    {u"Copy Branch as Outline", "action_copy_branch_as_outline", TitleLocalized},
    {u"Paste", "action_paste", TitleLocalized},
    {u"Paste as Central Theme", "topic_menu_paste_as_central_theme", TitleLocalized},
    {u"Paste Text as List", "action_paste_text_as_list", TitleLocalized},
    {u"Delete", "action_delete", TitleLocalized},
    {u"Delete Single Topic", "editor_menu_delete_single_topic", TitleLocalized},
    {u"Link Topic", "link_options_dialog_title", TitleLocalized},
    {u"Select Icon", "action_select_icon", TitleWithEllipsis},
    {u"Image", "action_add_image", TitleLocalized},
    {u"Topic Check boxes", "topic_menu_topic_checkboxes", TitleLocalized},
    {u"Set Date", "action_set_date", TitleWithEllipsis},
    {u"Show Branch Border", "action_show_branch_border", TitleLocalized},
    {u"Collapse / Expand", "collapse_menu_title", TitleLocalized},
    {u"Collapse", "undoable_op_collapse", TitleLocalized},
    {u"Collapse children", "collapse_children", TitleLocalized},
    {u"Full collapse", "collapse_full", TitleLocalized},
    {u"Expand", "undoable_op_expand", TitleLocalized},
    {u"Expand children", "expand_children", TitleLocalized},
    {u"Full expand", "expand_full", TitleLocalized},
    {u"Hide / Show", "hide_show_menu_title", TitleLocalized},
    {u"Hide", "action_hide", TitleLocalized},
    {u"Hide children", "hide_children", TitleLocalized},
    {u"Full hide", "hide_full", TitleLocalized},
    {u"Show", "action_show", TitleLocalized},
    {u"Show children", "show_children", TitleLocalized},
    {u"Full show", "show_full", TitleLocalized},
    {u"Layout", "action_layout", TitleLocalized},
    {u"Reorder", "undoable_op_reorder_element", TitleLocalized},
    {u"Order Backward", "topic_menu_order_image_backward", TitleLocalized},
    {u"Order Forward", "topic_menu_order_image_forward", TitleLocalized},
    {u"Order Up in Hierarchy", "action_order_up_in_hierarchy", TitleLocalized},
    {u"Order Down in Hierarchy", "action_order_down_in_hierarchy", TitleLocalized},
    {u"Rotate / Flip", "rotate_flip_title", TitleLocalized},
    {u"Rotate 90 Right", "rotate_90_right", TitleLocalized},
    {u"Rotate 90 Left", "rotate_90_left", TitleLocalized},
    {u"Rotate 180", "rotate_180", TitleLocalized},
    {u"Flip Horizontal", "flip_horizontal", TitleLocalized},
    {u"Flip Vertical", "flip_vertical", TitleLocalized},
    {u"Properties", "action_properties", TitleLocalized},
    {u"Sort Children", "action_sort_children", TitleLocalized},
    {u"Edit Text", "undoable_op_edit_text", TitleLocalized},
    {u"Default Word Wrap", "action_default_word_wrap", TitleLocalized},
    {u"Find", "action_find", TitleWithEllipsis},
    {u"Search Mind Map", "action_search_mind_map", TitleWithEllipsis},
    {u"Find Next", "action_find_next", TitleWithEllipsis},
    {u"Find Previous", "action_find_previous", TitleWithEllipsis},
    {u"Brainstorm", "action_show_brainstorm_bar", TitleWithEllipsis},
    {u"Spelling", "spelling_menu_title", TitleLocalized},
    {u"Check Mind Map Now", "action_spell_check_document_now", TitleLocalized},
    {u"Check Spelling While Typing", "option_live_spell_check", TitleLocalized},
    {u"Correct Spelling Automatically", "options_auto_correction", TitleLocalized},
    {u"Style", "style_title", TitleLocalized},
    {u"Element Style", "element_style_single", TitleLocalized},
    {u"Mind Map Style", "map_style_dialog_title", TitleLocalized},
    {u"Clear manually adjusted path", "undoable_op_clear_path_customization", TitleLocalized},
    {u"Toggle Cross Link Styled as Hierarchy",
     "action_toggle_cross_link_styled_as_hierarchy_relation", TitleLocalized},
    {u"Font", "text_style_font", TitleLocalized},
    {u"Change Fonts", "action_change_fonts", TitleWithEllipsis},
    {u"Bold", "node_style_dialog_bold", TitleLocalized},
    {u"Italic", "node_style_dialog_italic", TitleLocalized},
    {u"Strike Through", "node_style_dialog_strike_through", TitleLocalized},
    {u"Underline", "node_style_dialog_underline", TitleLocalized},
    {u"Superscript", "node_style_dialog_superscript", TitleLocalized},
    {u"Subscript", "node_style_dialog_subscript", TitleLocalized},
    {u"Remove Formatting", "typography_remove_formatting", TitleLocalized},
    {u"Make Numbers Superscript", "action_make_numbers_superscript", TitleLocalized},
    {u"Make Numbers Subscript", "action_make_numbers_subscript", TitleLocalized},
    {u"Copy Style", "editor_menu_copy_style", TitleLocalized},
    {u"Paste Style", "editor_menu_paste_style", TitleLocalized},
    {u"Select Style", "mindmap_style_sheet", TitleWithEllipsis},
    {u"Select", "action_select", TitleLocalized},
    {u"Select all Topics", "action_select_all_topics", TitleLocalized},
    {u"Select all Relations", "action_select_all_relations", TitleLocalized},
    {u"Select all Cross Links", "action_select_all_cross_links", TitleLocalized},
    {u"Select all Images", "action_select_all_images", TitleLocalized},
    {u"Select all Labels", "action_select_all_labels", TitleLocalized},
    {u"Select Search Matches", "action_select_search_matches", TitleLocalized},
    {u"Select all Text", "action_select_search_all_text", TitleLocalized},
    {u"View", "menu_title_view", TitleLocalized},
    {u"Read-only", "status_read_only", TitleLocalized},
    {u"Start Slide Show", "action_start_slideshow", TitleLocalized},
    {u"Toggle Toolbar", "action_toggle_toolbar", TitleLocalized},
    {u"Customize Toolbar", "toolbar_customization_dialog_title", TitleWithEllipsis},
    {u"Toggle Mind Map Explorer", "action_toggle_mindmap_explorer", TitleLocalized},
    {u"Hide Inspector", "action_hide_inspector", TitleLocalized},
    {u"Show Outline", "outliner_title", TitleLocalized},
    {u"Show Note", "note_title", TitleLocalized},
    {u"Show Icons", "icon_picker_tab_title", TitleLocalized},
    {u"Show Style Sheets", "mindmap_style_sheet", TitleLocalized},
    {u"Show Style", "style_title", TitleLocalized},
    {u"Show Slides", "slideshow_tab_title", TitleLocalized},
    {u"Focus Editor", "action_focus_editor", TitleLocalized},
    {u"Zoom", "editor_menu_zoom", TitleLocalized},
    {u"Zoom In", "editor_menu_zoom_in", TitleLocalized},
    {u"Zoom Out", "editor_menu_zoom_out", TitleLocalized},
    {u"Zoom 100%", "editor_menu_zoom_actual", TitleLocalized},
    {u"Zoom Contents", "editor_menu_zoom_contents", TitleLocalized},
    {u"Center Map", "action_center_mind_map", TitleLocalized},
    {u"Center Selected Element", "action_center_selected_element", TitleLocalized},
    {u"Auto Focus Disabled", "auto_focus_disabled", TitleLocalized},
    {u"Auto Focus Selection", "auto_focus_selection", TitleLocalized},
    {u"Auto Focus Selection and Children", "auto_focus_selection_plus_children", TitleLocalized},
    {u"Auto Focus Selected Branch", "auto_focus_selected_branch", TitleLocalized},
    {u"Lock Auto Focus on Selected Branch", "auto_focus_lock_selected_branch", TitleLocalized},
    {u"Include Cross Linked Topics", "auto_focus_include_cross_linked_topics", TitleLocalized},
    {u"Window", "menu_title_window", TitleLocalized},
    {u"Zoom Window", "action_zoom_window", TitleLocalized},
    {u"Minimize Window", "action_minimize_window", TitleLocalized},
    {u"Close Window", "action_close_window", TitleLocalized},
    {u"Arrange in Front", "action_arrange_window_front", TitleLocalized},
    {u"Bring All to Front", "action_bring_all_windows_to_front", TitleLocalized},
    {u"Help", "editor_menu_help", TitleLocalized},
    {u"Show Help", "help_ad_dialog_help_button", TitleLocalized},
    {u"Home page", "menu_home_page", TitleLocalized},
    {u"Frequently Asked Questions", "editor_menu_help_faq", TitleLocalized},
    {u"YouTube Channel", "help_button_youtube_channel", TitleLocalized},
    {u"Send Feedback", "editor_menu_feedback", TitleLocalized},
};

} // namespace

QString menuTitleWithEllipsis(const QString &title)
{
    static const QChar ellipsis(0x2026);
    return title.endsWith(ellipsis) ? title : title + ellipsis;
}

MenuTranslator::MenuTranslator()
{
    initMenuTitles();
}

void MenuTranslator::initMenuTitles()
{
    for (const TitleRow &row : titleRows) {
        const QString title = QString::fromUtf16(row.title);
        switch (row.mode) {
        case TitleItself:
            m_menuTitles.insert(title, title);
            break;
        case TitleLocalized:
            m_menuTitles.insert(title, localized(QString::fromLatin1(row.key)));
            break;
        case TitleWithEllipsis:
            m_menuTitles.insert(title,
                                menuTitleWithEllipsis(localized(QString::fromLatin1(row.key))));
            break;
        }
    }
}

void MenuTranslator::translateMainMenu(QMenu *menu)
{
    MenuTranslator translator;
    translator.doTranslateMenu(menu);
}

void MenuTranslator::doTranslateMenu(QMenu *menu)
{
    if (!menu)
        return;
    if (const auto found = m_menuTitles.constFind(menu->title()); found != m_menuTitles.cend())
        menu->setTitle(*found);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // A submenu's item is its menuAction, whose text follows the submenu's title.
        if (QMenu *submenu = action->menu()) {
            doTranslateMenu(submenu);
            continue;
        }
        // A title taken from the command's declaration is already the displayed one.
        if (action->property(CommandTitles::DeclaredTitleProperty).toBool())
            continue;
        if (const auto found = m_menuTitles.constFind(action->text()); found != m_menuTitles.cend())
            action->setText(*found);
    }
}
