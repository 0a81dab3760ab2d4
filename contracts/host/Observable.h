// The viewer's adapters of document objects that carry properties. The module
// decides an adapter's kind at run time and reads the one toolkit object each
// kind points to; an adapter never owns what it points to.
#pragma once

namespace KVXToolkit {
class KVXContentElement;
class KVXContentInstance;
class KVXDefinedObjectInstance;
class KVXObjectDefinition;
} // namespace KVXToolkit

namespace ObjectFramework {

class Observable {
public:
    virtual ~Observable() = default;
};

// A content element: its properties are its own.
class ObservableContentElement : public Observable {
public:
    explicit ObservableContentElement(KVXToolkit::KVXContentElement* element) : element(element) {}

    KVXToolkit::KVXContentElement* element;
};

// An instance whose properties are those of the content element it refers to.
class ObservableInstance : public Observable {
public:
    explicit ObservableInstance(KVXToolkit::KVXContentInstance* instance) : instance(instance) {}

    KVXToolkit::KVXContentInstance* instance;
};

// A defined object instance of the object-definition model.
class ObservableLegacyInstance : public Observable {
public:
    explicit ObservableLegacyInstance(KVXToolkit::KVXDefinedObjectInstance* instance) : instance(instance) {}

    KVXToolkit::KVXDefinedObjectInstance* instance;
};

// A defined object instance whose properties are resolved through its definition.
class ObservableLegacyStoredInstance : public ObservableLegacyInstance {
public:
    ObservableLegacyStoredInstance(KVXToolkit::KVXDefinedObjectInstance* instance,
                                   KVXToolkit::KVXObjectDefinition* definition)
        : ObservableLegacyInstance(instance), definition(definition)
    {
    }

    KVXToolkit::KVXObjectDefinition* definition;
};

} // namespace ObjectFramework
