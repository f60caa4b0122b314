#pragma once
// Where a control keeps its properties between sessions of the screen that holds it.

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vireow::controls {

class PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The stored value of `name`, or `fallback` when none is stored.
    virtual QVariant read(const QString& name, const QVariant& fallback) const = 0;
    virtual void write(const QString& name, const QVariant& value) = 0;
};

// A bag held in memory; also what tests and copy/paste of controls use.
class MemoryPropertyBag final : public PropertyBag {
public:
    QVariant read(const QString& name, const QVariant& fallback) const override
    {
        const auto it = values_.constFind(name);
        return it == values_.constEnd() ? fallback : *it;
    }
    void write(const QString& name, const QVariant& value) override
    {
        values_.insert(name, value);
        writes_.append(name);
    }
    bool contains(const QString& name) const { return values_.contains(name); }
    void remove(const QString& name) { values_.remove(name); }
    const QVariantMap& values() const { return values_; }
    // Names in the order they were written, repeats included.
    const QStringList& writes() const { return writes_; }

private:
    QVariantMap values_;
    QStringList writes_;
};

}  // namespace vireow::controls
