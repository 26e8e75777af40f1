/*
 * Registers PdfPreparation as the implementation for the ID kPDFPreparationImpl.
 */
#include "PdfPreparation.h"

#include "PlugInRegistration.h"

namespace host::pdf {
namespace {

REGISTER_IMPLEMENTATION(PdfPreparation, kPDFPreparationImpl.Get());

}  // namespace
}  // namespace host::pdf
