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
    explicit ObservableContentElement(KVXToolkit::KVXContentElement* contentElement) : element(contentElement) {}

    KVXToolkit::KVXContentElement* element;
};

// An instance whose properties are those of the content element it refers to.
class ObservableInstance : public Observable {
public:
    explicit ObservableInstance(KVXToolkit::KVXContentInstance* contentInstance) : instance(contentInstance) {}

    KVXToolkit::KVXContentInstance* instance;
};

// A defined object instance of the object-definition model.
class ObservableLegacyInstance : public Observable {
public:
    explicit ObservableLegacyInstance(KVXToolkit::KVXDefinedObjectInstance* definedInstance) : instance(definedInstance)
    {
    }

    KVXToolkit::KVXDefinedObjectInstance* instance;
};

// A defined object instance whose properties are resolved through its definition.
class ObservableLegacyStoredInstance : public ObservableLegacyInstance {
public:
    ObservableLegacyStoredInstance(KVXToolkit::KVXDefinedObjectInstance* definedInstance,
                                   KVXToolkit::KVXObjectDefinition* objectDefinition)
        : ObservableLegacyInstance(definedInstance), definition(objectDefinition)
    {
    }

    KVXToolkit::KVXObjectDefinition* definition;
};

} // namespace ObjectFramework
