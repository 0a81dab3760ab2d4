#include "contracts/kvx/KVXPropertyContainer.h"

#include "PropertySnapshotIterator.h"
#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXProperty.h"

#include <algorithm>
#include <memory>

namespace KVXToolkit {

namespace {

constexpr wchar_t nullPropertyMessage[] = L"Property was null";
constexpr wchar_t nullContainerMessage[] = L"Property container was null";
constexpr char addPropertyFunction[] = "KVXToolkit::KVXPropertyContainer::addProperty";
constexpr char addPropertyContainerFunction[] = "KVXToolkit::KVXPropertyContainer::addPropertyContainer";
// The empty wide literal joined in front turns the narrow file name into a wide one.
constexpr wchar_t sourceFile[] = L"" __FILE__;

// The XML form of a container.
constexpr wchar_t containerOpen[] = L"<container id=\"";
constexpr wchar_t containerOpenEnd[] = L"\">";
constexpr wchar_t containerClose[] = L"</container>";
constexpr wchar_t propertyOpen[] = L"<property";
constexpr wchar_t propertyClose[] = L"/>";
constexpr wchar_t nameAttribute[] = L" name=\"";
constexpr wchar_t valueAttribute[] = L" value=\"";
constexpr wchar_t categoryAttribute[] = L" category=\"";
constexpr wchar_t typeAttribute[] = L" type=\"";
constexpr wchar_t unitsAttribute[] = L" units=\"";
constexpr wchar_t attributeEnd[] = L"\"";

void writeAttribute(KVXCore::KVXXmlSerializer& serializer, const wchar_t* attribute, const wchar_t* value)
{
    serializer.write(attribute);
    serializer.writeEscaped(value);
    serializer.write(attributeEnd);
}

// An empty category accepts everything, even a null pointer; any other category rejects null.
bool inCategory(const KVXProperty* property, const KVXCore::KVXString& category)
{
    return category.chars() == 0 || (property && property->category() == category);
}

// Indexes and lists property, in place of a present one of its (category, name), and gives that
// present one (null when there is none, or it is property itself). Throws with index and list as
// they were.
KVXProperty* placeProperty(KVXCore::KVXChainedSkipList& propertyIndex, KVXPropertyList& propertyList,
                           KVXProperty* property)
{
    const KVXCore::KVXString& category = property->category();
    const KVXCore::KVXString& name = property->name();
    KVXProperty* const present = propertyIndex.find(category, name);
    if (present == property) {
        return nullptr;
    }
    const int position = present ? propertyList.indexOf(present) : -1;
    // What may throw comes first: the list grows before the index changes, and is shrunk again
    // should the index fail.
    if (position < 0) {
        propertyList.append(property);
    }
    try {
        propertyIndex.insert(category, name, property, present != nullptr);
    } catch (...) {
        if (position < 0) {
            propertyList.removeAt(propertyList.size() - 1);
        }
        throw;
    }
    if (position >= 0) {
        propertyList.replace(static_cast<unsigned>(position), property);
    }
    return present;
}

} // namespace

KVXPropertyContainer::KVXPropertyContainer(const KVXCore::KVXString& id) : id_(id)
{
}

// The index takes the category before the name, the reverse of this signature. An empty category
// here matches only properties whose category is empty, not all of them.
const KVXProperty* KVXPropertyContainer::baseFindProperty(const KVXCore::KVXString& name,
                                                          const KVXCore::KVXString& category) const
{
    return propertyIndex.find(category, name);
}

// Walks the live index in key order, so unlike the snapshot from baseGetPropertiesInOrder it can
// be invalidated by removals.
KVXCore::KVXChainedSkipList::Iterator* KVXPropertyContainer::baseGetProperties(const KVXCore::KVXString& category) const
{
    return propertyIndex.iterate(category);
}

KVXCore::KVXIterator<KVXProperty*>*
KVXPropertyContainer::baseGetPropertiesInOrder(const KVXCore::KVXString& category) const
{
    std::vector<KVXProperty*> properties;
    for (unsigned index = 0; index < propertyList.size(); ++index) {
        KVXProperty* const property = propertyList.at(index);
        if (inCategory(property, category)) {
            properties.push_back(property);
        }
    }
    return new PropertySnapshotIterator(std::move(properties));
}

// Makes a property the container owns; one already stored under the same category and name is
// replaced.
KVXProperty* KVXPropertyContainer::baseMakeProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& value,
                                                    const KVXCore::KVXString& category, const KVXCore::KVXString& type,
                                                    const KVXCore::KVXString& units)
{
    std::unique_ptr<KVXProperty> made(new KVXProperty(name, value, category, type, units));
    // Recorded as owned while the smart pointer still holds it, so a failing append leaks nothing;
    // released only afterwards, which avoids a double delete.
    ownedProperties_.append(made.get());
    KVXProperty* const property = made.release();
    baseAddProperty(property, true);
    return property;
}

void KVXPropertyContainer::baseAddProperty(KVXProperty* property, bool own)
{
    if (!property) {
        throw KVXCore::KVXNullPointerException(nullPropertyMessage, addPropertyFunction, sourceFile, __LINE__);
    }
    // An add that throws leaves the container as it was: the property is neither listed nor
    // owned and stays with the caller. Ownership is taken first and given back should indexing
    // or listing fail.
    const bool taken = own && !owns(property);
    if (taken) {
        ownedProperties_.append(property);
    }
    KVXProperty* present = nullptr;
    try {
        present = placeProperty(propertyIndex, propertyList, property);
    } catch (...) {
        if (taken) {
            disownProperty(property);
        }
        throw;
    }
    if (present && owns(present)) {
        disownProperty(present);
        delete present;
    }
}

// Gives false for null or a property not in the list. With destroy false, an owned property passes
// to the caller, who must then delete it; one that was never owned is not deleted even with
// destroy true.
bool KVXPropertyContainer::baseRemoveProperty(KVXProperty* property, bool destroy)
{
    const int position = property ? propertyList.indexOf(property) : -1;
    if (position < 0) {
        return false;
    }
    propertyList.removeAt(static_cast<unsigned>(position));
    // The entry under this key may be a different property, which must stay indexed, so identity
    // is checked before erasing.
    if (propertyIndex.find(property->category(), property->name()) == property) {
        propertyIndex.erase(property->category(), property->name());
    }
    if (owns(property)) {
        disownProperty(property);
        if (destroy) {
            delete property;
        }
    }
    return true;
}

void KVXPropertyContainer::baseAddPropertyContainer(KVXPropertyContainer* container)
{
    if (!container) {
        throw KVXCore::KVXNullPointerException(nullContainerMessage, addPropertyContainerFunction, sourceFile,
                                               __LINE__);
    }
    // A container listed twice would be deleted twice by releaseOwned, so duplicates are ignored.
    if (std::find(ownedContainers_.begin(), ownedContainers_.end(), container) == ownedContainers_.end()) {
        ownedContainers_.push_back(container);
    }
}

void KVXPropertyContainer::baseReferencePropertyContainer(const KVXPropertyContainer& container)
{
    // The const is cast away only to fit the list's pointer type, which callers receive as
    // non-const. Ownership stays outside, so the referenced container must outlive its entry.
    KVXPropertyContainer* const referenced = const_cast<KVXPropertyContainer*>(&container);
    if (std::find(referencedContainers_.begin(), referencedContainers_.end(), referenced) ==
        referencedContainers_.end()) {
        referencedContainers_.push_back(referenced);
    }
}

void KVXPropertyContainer::baseGetOwnedPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const
{
    containers.insert(containers.end(), ownedContainers_.begin(), ownedContainers_.end());
}

void KVXPropertyContainer::baseGetReferencedPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const
{
    containers.insert(containers.end(), referencedContainers_.begin(), referencedContainers_.end());
}

void KVXPropertyContainer::baseGetAllPropertyContainers(std::vector<KVXPropertyContainer*>& containers) const
{
    baseGetOwnedPropertyContainers(containers);
    baseGetReferencedPropertyContainers(containers);
}

void KVXPropertyContainer::baseRemoveOwnedPropertyContainers(std::vector<KVXPropertyContainer*>& containers,
                                                             bool destroy)
{
    std::vector<KVXPropertyContainer*> owned;
    // Emptied before any delete runs, so code reached from a nested destructor finds no dying
    // containers in the list.
    owned.swap(ownedContainers_);
    if (destroy) {
        for (KVXPropertyContainer* container : owned) {
            delete container;
        }
    } else {
        // Ownership passes to the caller here; in the destroying branch the caller's vector is
        // left untouched.
        containers.insert(containers.end(), owned.begin(), owned.end());
    }
}

void KVXPropertyContainer::baseRemoveReferencedPropertyContainers(std::vector<KVXPropertyContainer*>& containers)
{
    containers.insert(containers.end(), referencedContainers_.begin(), referencedContainers_.end());
    referencedContainers_.clear();
}

// The result mixes containers the caller must now free with ones it must not, with no mark to tell
// them apart; the owned ones are appended first.
void KVXPropertyContainer::baseRemoveAllPropertyContainers(std::vector<KVXPropertyContainer*>& containers)
{
    baseRemoveOwnedPropertyContainers(containers, false);
    baseRemoveReferencedPropertyContainers(containers);
}

// Copies from the source first and then, if asked, from its containers. If the source has x as 1
// and a nested container has x as 2 in the same category, an empty target ends with 1 when replace
// is false and 2 when it is true.
void KVXPropertyContainer::baseCopyProperties(KVXPropertyContainer& source, bool replace, bool includeContainers)
{
    std::vector<KVXPropertyContainer*> sources{&source};
    if (includeContainers) {
        source.getAllPropertyContainers(sources);
    }
    for (KVXPropertyContainer* from : sources) {
        const std::unique_ptr<KVXCore::KVXIterator<KVXProperty*>> properties(
            from->getPropertiesInOrder(KVXCore::KVXString()));
        for (; properties && properties->valid(); properties->next()) {
            const KVXProperty* const property = properties->get();
            // Checked against the target as it grows, so without replace the first property copied
            // under a key also blocks later ones.
            if (!property || (!replace && propertyIndex.find(property->category(), property->name()))) {
                continue;
            }
            // Makes new objects owned by this container, so the sources keep their own properties.
            baseMakeProperty(property->name(), property->value(), property->category(), property->type(),
                             property->units());
        }
    }
}

void KVXPropertyContainer::baseIdentify(const KVXCore::KVXString& id)
{
    id_ = id;
}

// Writes the id, then the properties in list order as self-closing elements, then nested
// containers before the closing tag. Only ids and attribute values are escaped.
void KVXPropertyContainer::baseSerializeXML(KVXCore::KVXXmlSerializer& serializer, unsigned flags)
{
    serializer.write(containerOpen);
    serializer.writeEscaped(id_);
    serializer.write(containerOpenEnd);
    for (unsigned index = 0; index < propertyList.size(); ++index) {
        const KVXProperty* const property = propertyList.at(index);
        if (!property) {
            continue;
        }
        serializer.write(propertyOpen);
        writeAttribute(serializer, nameAttribute, property->name());
        writeAttribute(serializer, valueAttribute, property->value());
        writeAttribute(serializer, categoryAttribute, property->category());
        writeAttribute(serializer, typeAttribute, property->type());
        writeAttribute(serializer, unitsAttribute, property->units());
        serializer.write(propertyClose);
    }
    if (flags & serializeContainers) {
        std::vector<KVXPropertyContainer*> containers;
        baseGetAllPropertyContainers(containers);
        for (KVXPropertyContainer* container : containers) {
            // The flags are passed on unchanged, so nested containers receive the same request to
            // include their own.
            container->_serializeXML(serializer, flags);
        }
    }
    serializer.write(containerClose);
}

// Leaves the lists filled with dangling pointers, so it must be the last use of them. Referenced
// containers are not touched.
void KVXPropertyContainer::releaseOwned()
{
    for (unsigned index = 0; index < ownedProperties_.size(); ++index) {
        delete ownedProperties_.at(index);
    }
    for (KVXPropertyContainer* container : ownedContainers_) {
        delete container;
    }
}

bool KVXPropertyContainer::owns(const KVXProperty* property) const
{
    return ownedProperties_.indexOf(property) >= 0;
}

// Drops only the record of ownership; deleting the property, or handing it over, is left to the
// caller.
void KVXPropertyContainer::disownProperty(const KVXProperty* property)
{
    const int position = ownedProperties_.indexOf(property);
    if (position >= 0) {
        ownedProperties_.removeAt(static_cast<unsigned>(position));
    }
}

} // namespace KVXToolkit
