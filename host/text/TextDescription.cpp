// The text's one layout-description extension, registered when the host
// library loads.
#include "TextDescription.h"

namespace host::text_description {
namespace {

TextDescription gTextDescription;

}  // namespace
}  // namespace host::text_description
