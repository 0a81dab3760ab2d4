// Which adapter of the observable family a sample instance hands out.
#pragma once

namespace samplehost {

enum class ObservableKind {
    ContentElement,       // ObservableContentElement over a content element
    ContentInstance,      // ObservableInstance over an instance of a content element
    LegacyInstance,       // ObservableLegacyInstance over a defined object instance
    LegacyStoredInstance, // ObservableLegacyStoredInstance, with the instance's definition
    None,                 // no observable at all
};

} // namespace samplehost
