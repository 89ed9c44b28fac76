#pragma once

namespace kv::files {

// What the attribute question answered about a read-only, hidden or system file that a file
// operation is about to change.
enum class AttributeAnswer {
    Continue, // not protected, or its attributes were changed (the properties dialog's OK)
    Skip,     // leave this file out and go on with the next
    Stop,     // end the operation
};

} // namespace kv::files
