#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class ElementStyle;
class NodeGroupStyle;
class NodeStyle;
class RelationStyle;
class StylePreset;
class TextStyle;

// A process-wide library of presets of one element kind, kept in an XML file in the documents
// folder. A missing, damaged or empty file gives the built-in presets, written only by the next
// change. Main thread only.
class StylePresets
{
public:
    virtual ~StylePresets();
    StylePresets(const StylePresets &) = delete;
    StylePresets &operator=(const StylePresets &) = delete;

    // Tests only: the next request of each library reads its file afresh.
    static void releaseStylePresets();

    const QList<std::shared_ptr<StylePreset>> &presets() const { return m_presets; }
    // Full path; null when the store has no documents folder.
    QString fileName() const { return m_fileName; }

    // A copy of the style becomes the first preset.
    void addPreset(const ElementStyle *style);
    // Moves by exchanging neighbours; a target above the source lands before the preset that
    // stood at the target.
    void movePresetFromIndex(qsizetype from, qsizetype to);
    void deletePresetAtIndex(qsizetype index);

    void loadFromFile();
    // Atomic; callers ignore a failure, the list in memory stays as changed.
    bool saveToFile();

    virtual QString getPresetsFileName() const;
    virtual void insertDefaultPresets();
    virtual std::shared_ptr<StylePreset> createPresetInstance() const;

protected:
    StylePresets() = default;
    // The rest of the construction: the file path, then the load.
    void initialize();

    QList<std::shared_ptr<StylePreset>> m_presets;
    QString m_fileName;
};

class TextStylePresets : public StylePresets
{
public:
    static TextStylePresets &textStylePresets();

    QString getPresetsFileName() const override;
    void insertDefaultPresets() override;
    std::shared_ptr<StylePreset> createPresetInstance() const override;
    std::shared_ptr<TextStyle> internalAddPreset();

private:
    TextStylePresets() = default;
};

class NodeStylePresets : public StylePresets
{
public:
    static NodeStylePresets &nodeStylePresets();

    QString getPresetsFileName() const override;
    void insertDefaultPresets() override;
    std::shared_ptr<StylePreset> createPresetInstance() const override;
    std::shared_ptr<NodeStyle> internalAddPreset();
    // Appends a preset with these colours and black text; only the three colours are customised.
    void addPresetWithFillColor(const QColor &fill, const QColor &stroke);
    // The stroke is a darker form of the fill.
    void addPresetWithFillColor(const QColor &fill);

private:
    NodeStylePresets() = default;
};

class RelationStylePresets : public StylePresets
{
public:
    static RelationStylePresets &relationStylePresets();

    QString getPresetsFileName() const override;
    void insertDefaultPresets() override;
    std::shared_ptr<StylePreset> createPresetInstance() const override;
    std::shared_ptr<RelationStyle> internalAddPreset();

private:
    RelationStylePresets() = default;
};

class NodeGroupStylePresets : public StylePresets
{
public:
    static NodeGroupStylePresets &nodeGroupStylePresets();

    QString getPresetsFileName() const override;
    void insertDefaultPresets() override;
    std::shared_ptr<StylePreset> createPresetInstance() const override;
    std::shared_ptr<NodeGroupStyle> internalAddPreset();

private:
    NodeGroupStylePresets() = default;
};
