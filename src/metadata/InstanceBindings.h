// Which instances the module's metadata objects are bound to. Each object keeps
// its instance as a raw pointer to the host's object; when the factory has the
// host delete an instance, every metadata object of the module bound to it lets
// go of it here, so that none of them reads the freed instance afterwards. The
// register is module-wide: objects of several factories may wrap one instance.
#pragma once

class TypedInstance;

namespace tessel::instanceBindings {

// Records that *slot, a metadata object's instance member, holds its instance
// (a null one is not recorded). Throws std::bad_alloc.
void bind(TypedInstance** slot);

// Forgets the slot before its object changes it or goes away.
void unbind(TypedInstance** slot) noexcept;

// Sets every recorded slot that holds the instance to null and forgets them.
void letGo(TypedInstance* instance) noexcept;

} // namespace tessel::instanceBindings
