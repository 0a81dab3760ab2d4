// A set of properties with an identifier, indexed by (category, name) and kept
// in insertion order, plus the containers it owns or refers to.
//
// Ownership: the container frees exactly the properties it owns (those added
// with own = true or made by it) and the containers it owns. A derived class
// may fill `propertyIndex` and `propertyList` itself; what it puts there is not
// owned and is never freed by the container. The two must stay consistent:
// every indexed property is listed, and the index maps a key to the first
// listed property with that key.
#pragma once

#include "contracts/kvx/KVXChainedSkipList.h"
#include "contracts/kvx/KVXExport.h"
#include "contracts/kvx/KVXIterator.h"
#include "contracts/kvx/KVXOwner.h"
#include "contracts/kvx/KVXPropertyList.h"
#include "contracts/kvx/KVXString.h"
#include "contracts/kvx/KVXToolkitMemory.h"
#include "contracts/kvx/KVXXmlSerializer.h"

#include <vector>

namespace KVXToolkit {

class KVXProperty;

class KVXPropertyContainer : public KVXCore::KVXOwner, public virtual KVXCore::_KVXToolkitMemory {
public:
    // Flags of _serializeXML.
    static constexpr unsigned serializeContainers = 1;

    KVXTK_API explicit KVXPropertyContainer(const KVXCore::KVXString& id);
    KVXPropertyContainer(const KVXPropertyContainer&) = delete;
    KVXPropertyContainer& operator=(const KVXPropertyContainer&) = delete;

    // Frees the owned properties and the owned containers.
    ~KVXPropertyContainer() override { releaseOwned(); }

    virtual const KVXCore::KVXString& id() const { return id_; }

    // The indexed property of (category, name), or null.
    virtual const KVXProperty* findProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& category) const
    {
        return baseFindProperty(name, category);
    }

    // A new iterator over the index, in (category, name) order: the entries of
    // category, or every entry when category is empty. The caller deletes it.
    virtual KVXCore::KVXChainedSkipList::Iterator* getProperties(const KVXCore::KVXString& category) const
    {
        return baseGetProperties(category);
    }

    // A new iterator over the listed properties in insertion order, of category
    // or of every category when it is empty, as they are at the call: later
    // changes to the container do not reach it. The caller deletes it.
    virtual KVXCore::KVXIterator<KVXProperty*>* getPropertiesInOrder(const KVXCore::KVXString& category) const
    {
        return baseGetPropertiesInOrder(category);
    }

    // Makes a property, adds it as addProperty(property, true) would and gives it.
    virtual KVXProperty* addProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& value,
                                     const KVXCore::KVXString& category, const KVXCore::KVXString& type,
                                     const KVXCore::KVXString& units)
    {
        return baseMakeProperty(name, value, category, type, units);
    }

    // A property of a (category, name) already present takes the place of the
    // present one, in the index and in the list, and the present one is freed
    // if it was owned. Any other property goes to the end of the list. With own
    // the container owns it. Throws KVXNullPointerException for null.
    virtual void addProperty(KVXProperty* property, bool own) { baseAddProperty(property, own); }

    // Takes property out of the container; gives false if it was not listed.
    // An owned property is freed if destroy is true and otherwise passes to
    // the caller.
    virtual bool removeProperty(KVXProperty* property, bool destroy) { return baseRemoveProperty(property, destroy); }

    // The container owns container from now on.
    virtual void addPropertyContainer(KVXPropertyContainer* container) { baseAddPropertyContainer(container); }

    // Refers to container, which must outlive the reference.
    virtual void referencePropertyContainer(const KVXPropertyContainer& container)
    {
        baseReferencePropertyContainer(container);
    }

    // Append to containers, in the order they were added: the owned ones, the
    // referenced ones, or the owned ones followed by the referenced ones.
    virtual void getOwnedPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const
    {
        baseGetOwnedPropertyContainers(containers);
    }
    virtual void getReferencedPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const
    {
        baseGetReferencedPropertyContainers(containers);
    }
    virtual void getAllPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const
    {
        baseGetAllPropertyContainers(containers);
    }

    // Lets go of every owned container: frees them if destroy is true, and
    // otherwise appends them to containers, whose holder then owns them.
    virtual void removeOwnedPropertyContainers(std::vector<KVXPropertyContainer*>& containers, bool destroy)
    {
        baseRemoveOwnedPropertyContainers(containers, destroy);
    }

    // Drops every reference, appending the referenced containers to containers.
    virtual void removeReferencedPropertyContainers(std::vector<KVXPropertyContainer*>& containers)
    {
        baseRemoveReferencedPropertyContainers(containers);
    }

    // Both of the above; the owned containers pass to the holder of containers.
    virtual void removeAllPropertyContainers(std::vector<KVXPropertyContainer*>& containers)
    {
        baseRemoveAllPropertyContainers(containers);
    }

    // Adds owned copies of the listed properties of source, then, with
    // includeContainers, of those of its containers. A copy whose (category,
    // name) is present here replaces the present property if replace is true
    // and is dropped otherwise.
    virtual void copyProperties(KVXPropertyContainer& source, bool replace, bool includeContainers)
    {
        baseCopyProperties(source, replace, includeContainers);
    }

protected:
    virtual void identify(const KVXCore::KVXString& id) { baseIdentify(id); }

    // Writes <container id="..."> with one <property .../> per listed property
    // and, with serializeContainers, the containers nested the same way.
    virtual void _serializeXML(KVXCore::KVXXmlSerializer& serializer, unsigned flags)
    {
        baseSerializeXML(serializer, flags);
    }

    KVXTK_API const KVXProperty* baseFindProperty(const KVXCore::KVXString& name,
                                                  const KVXCore::KVXString& category) const;
    KVXTK_API KVXCore::KVXChainedSkipList::Iterator* baseGetProperties(const KVXCore::KVXString& category) const;
    KVXTK_API KVXCore::KVXIterator<KVXProperty*>* baseGetPropertiesInOrder(const KVXCore::KVXString& category) const;
    KVXTK_API KVXProperty* baseMakeProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& value,
                                            const KVXCore::KVXString& category, const KVXCore::KVXString& type,
                                            const KVXCore::KVXString& units);
    KVXTK_API void baseAddProperty(KVXProperty* property, bool own);
    KVXTK_API bool baseRemoveProperty(KVXProperty* property, bool destroy);
    KVXTK_API void baseAddPropertyContainer(KVXPropertyContainer* container);
    KVXTK_API void baseReferencePropertyContainer(const KVXPropertyContainer& container);
    KVXTK_API void baseGetOwnedPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const;
    KVXTK_API void baseGetReferencedPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const;
    KVXTK_API void baseGetAllPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const;
    KVXTK_API void baseRemoveOwnedPropertyContainers(std::vector<KVXPropertyContainer*>& containers, bool destroy);
    KVXTK_API void baseRemoveReferencedPropertyContainers(std::vector<KVXPropertyContainer*>& containers);
    KVXTK_API void baseRemoveAllPropertyContainers(std::vector<KVXPropertyContainer*>& containers);
    KVXTK_API void baseCopyProperties(KVXPropertyContainer& source, bool replace, bool includeContainers);
    KVXTK_API void baseIdentify(const KVXCore::KVXString& id);
    KVXTK_API void baseSerializeXML(KVXCore::KVXXmlSerializer& serializer, unsigned flags);

    // (category, name) -> property; see the file comment.
    KVXCore::KVXChainedSkipList propertyIndex;
    // Every property of the container in insertion order.
    KVXPropertyList propertyList;

private:
    KVXTK_API void releaseOwned();
    bool owns(const KVXProperty* property) const;
    void disownProperty(const KVXProperty* property);

    KVXCore::KVXString id_;
    KVXPropertyList ownedProperties_;
    std::vector<KVXPropertyContainer*> ownedContainers_;
    std::vector<KVXPropertyContainer*> referencedContainers_;
};

} // namespace KVXToolkit
