#pragma once

#include <QString>

#include <optional>

// A group of mode tags of one kettle model ("功效", "食材"...). The mode
// selection screen lists the groups whose type is 1 as its tabs.
class ModeTagGroup
{
public:
    std::optional<qint64> ide() const { return m_ide; }
    void setIde(std::optional<qint64> ide) { m_ide = ide; }
    std::optional<QString> name() const { return m_name; }
    void setName(const std::optional<QString> &name) { m_name = name; }
    // The model code of the kettle type the group belongs to.
    std::optional<QString> deviceTypeName() const { return m_deviceTypeName; }
    void setDeviceTypeName(const std::optional<QString> &name) { m_deviceTypeName = name; }
    std::optional<QString> notes() const { return m_notes; }
    void setNotes(const std::optional<QString> &notes) { m_notes = notes; }
    std::optional<qint64> type() const { return m_type; }
    void setType(std::optional<qint64> type) { m_type = type; }

private:
    std::optional<qint64> m_ide;
    std::optional<QString> m_name;
    std::optional<QString> m_deviceTypeName;
    std::optional<QString> m_notes;
    std::optional<qint64> m_type;
};
