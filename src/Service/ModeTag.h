#pragma once

#include <QString>

#include <optional>

// A tag of work modes ("花茶", "养颜"...); modes name the tags they carry by
// the tag's ide, and each tag belongs to one ModeTagGroup.
class ModeTag
{
public:
    std::optional<qint64> ide() const { return m_ide; }
    void setIde(std::optional<qint64> ide) { m_ide = ide; }
    std::optional<QString> name() const { return m_name; }
    void setName(const std::optional<QString> &name) { m_name = name; }
    std::optional<QString> iconUrl() const { return m_iconUrl; }
    void setIconUrl(const std::optional<QString> &url) { m_iconUrl = url; }
    std::optional<QString> notes() const { return m_notes; }
    void setNotes(const std::optional<QString> &notes) { m_notes = notes; }
    // The service has no tags of the user's own.
    bool isCustom() const { return false; }
    // The ide of the group the tag belongs to.
    std::optional<qint64> modeTagGroupId() const { return m_modeTagGroupId; }
    void setModeTagGroupId(std::optional<qint64> id) { m_modeTagGroupId = id; }

private:
    std::optional<qint64> m_ide;
    std::optional<QString> m_name;
    std::optional<QString> m_iconUrl;
    std::optional<QString> m_notes;
    std::optional<qint64> m_modeTagGroupId;
};
