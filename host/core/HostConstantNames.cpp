/*
 * Turns the name of a host constant into its number. The kind and the name together form the key,
 * and a lookup goes first through the table here and then through the list that
 * LayoutConstantNames supplies. The numbers are taken from the constants themselves, so a changed
 * ID reaches this table with the next build, while the names are separate strings that must be
 * kept in step by hand. The table is fixed at compile time, and a lookup changes nothing in it.
 */
#include "HostConstantNames.h"

#include "HostConstants.h"
#include "LayoutConstantNames.h"

namespace host {
namespace {

// One row of the table. It owns nothing: the name is a view of a string literal, which lives as
// long as the program, so rows can be constants and views of them never dangle.
struct Named {
    // Part of the key, not just a label. A name asked for under another kind does not match this
    // row, so an interface name written where a class is expected is not silently accepted.
    ConstantKind kind;
    // Must be spelled exactly as it is written in resource files; the comparison respects upper
    // and lower case.
    std::string_view name;
    // Class, interface and implementation IDs are different types in the code, so Get() reduces
    // them to a plain number that fits one table. After that only `kind` tells what the number
    // identifies.
    uint32_t value;
};

// To add a constant, give its kind, its name as text and its value through Get(). The compiler
// checks that the constant exists and is known at compile time, but not that the text or the kind
// agrees with it: a mistyped name is simply never found, and a wrong constant beside a right name
// yields a wrong number. Rows are neither sorted nor grouped strictly by kind, which is why the
// search is linear; a binary search would need them sorted first. No row has the kind Widget, so
// such names can only come from the second list.
constexpr Named kNames[] = {
    {ConstantKind::Class, "kInvalidClass", kInvalidClass.Get()},
    {ConstantKind::Class, "kSessionBoss", kSessionBoss.Get()},
    {ConstantKind::Class, "kStartupShutdownBoss", kStartupShutdownBoss.Get()},
    {ConstantKind::Interface, "IID_IUNKNOWN", IID_IUNKNOWN.Get()},
    {ConstantKind::Interface, "IID_ISESSION", IID_ISESSION.Get()},
    {ConstantKind::Interface, "IID_ISTARTUPSHUTDOWN", IID_ISTARTUPSHUTDOWN.Get()},
    {ConstantKind::Interface, "IID_IMEMORYALLOCATOR", IID_IMEMORYALLOCATOR.Get()},
    {ConstantKind::Interface, "IID_IMEMORYALLOCATORCONTROL", IID_IMEMORYALLOCATORCONTROL.Get()},
    {ConstantKind::Implementation, "kSessionImpl", kSessionImpl.Get()},
    {ConstantKind::Implementation, "kMemoryAllocatorImpl", kMemoryAllocatorImpl.Get()},
    {ConstantKind::Implementation, "kMemoryAllocatorControlImpl", kMemoryAllocatorControlImpl.Get()},
    {ConstantKind::Class, "kApplicationBoss", kApplicationBoss.Get()},
    {ConstantKind::Class, "kErrorStringServiceBoss", kErrorStringServiceBoss.Get()},
    {ConstantKind::Interface, "IID_IHOSTCLOCK", IID_IHOSTCLOCK.Get()},
    {ConstantKind::Interface, "IID_IIDLETASKMGR", IID_IIDLETASKMGR.Get()},
    {ConstantKind::Interface, "IID_IIDLETASK", IID_IIDLETASK.Get()},
    {ConstantKind::Interface, "IID_ISERVICEPROVIDER", IID_ISERVICEPROVIDER.Get()},
    {ConstantKind::Interface, "IID_ISERVICEREGISTRY", IID_ISERVICEREGISTRY.Get()},
    {ConstantKind::Interface, "IID_IRESPONDER", IID_IRESPONDER.Get()},
    {ConstantKind::Interface, "IID_ISIGNALMGR", IID_ISIGNALMGR.Get()},
    {ConstantKind::Interface, "IID_ISUBJECT", IID_ISUBJECT.Get()},
    {ConstantKind::Interface, "IID_IOBSERVER", IID_IOBSERVER.Get()},
    {ConstantKind::Interface, "IID_IAPPLICATION", IID_IAPPLICATION.Get()},
    {ConstantKind::Interface, "IID_IERRORSTRINGSERVICE", IID_IERRORSTRINGSERVICE.Get()},
    {ConstantKind::Implementation, "kHostClockImpl", kHostClockImpl.Get()},
    {ConstantKind::Implementation, "kIdleTaskMgrImpl", kIdleTaskMgrImpl.Get()},
    {ConstantKind::Implementation, "kServiceRegistryImpl", kServiceRegistryImpl.Get()},
    {ConstantKind::Implementation, "kSubjectImpl", kSubjectImpl.Get()},
    {ConstantKind::Implementation, "kApplicationImpl", kApplicationImpl.Get()},
    {ConstantKind::Service, "kStartupShutdownService", kStartupShutdownService.Get()},
    {ConstantKind::Service, "kErrorStringService", kErrorStringService.Get()},
    {ConstantKind::Interface, "IID_ISTRINGTABLESERVICE", IID_ISTRINGTABLESERVICE.Get()},
    {ConstantKind::Implementation, "kStringTableServiceImpl", kStringTableServiceImpl.Get()},
    {ConstantKind::Interface, "IID_IKEYSTATE", IID_IKEYSTATE.Get()},
    {ConstantKind::Interface, "IID_IHOSTCLIPBOARD", IID_IHOSTCLIPBOARD.Get()},
    {ConstantKind::Interface, "IID_ISYSTEMBEEP", IID_ISYSTEMBEEP.Get()},
    {ConstantKind::Interface, "IID_IMEMORYSTATUS", IID_IMEMORYSTATUS.Get()},
    {ConstantKind::Interface, "IID_IMACHINEADDRESS", IID_IMACHINEADDRESS.Get()},
    {ConstantKind::Interface, "IID_ISECRETPROTECTION", IID_ISECRETPROTECTION.Get()},
    {ConstantKind::Interface, "IID_ISHELLOPEN", IID_ISHELLOPEN.Get()},
    {ConstantKind::Interface, "IID_IRANDOMGENERATOR", IID_IRANDOMGENERATOR.Get()},
    {ConstantKind::Interface, "IID_ICLIPBOARDCONTROLLER", IID_ICLIPBOARDCONTROLLER.Get()},
    {ConstantKind::Implementation, "kKeyStateImpl", kKeyStateImpl.Get()},
    {ConstantKind::Implementation, "kHostClipboardImpl", kHostClipboardImpl.Get()},
    {ConstantKind::Implementation, "kSystemBeepImpl", kSystemBeepImpl.Get()},
    {ConstantKind::Implementation, "kMemoryStatusImpl", kMemoryStatusImpl.Get()},
    {ConstantKind::Implementation, "kMachineAddressImpl", kMachineAddressImpl.Get()},
    {ConstantKind::Implementation, "kSecretProtectionImpl", kSecretProtectionImpl.Get()},
    {ConstantKind::Implementation, "kShellOpenImpl", kShellOpenImpl.Get()},
    {ConstantKind::Implementation, "kRandomGeneratorImpl", kRandomGeneratorImpl.Get()},
    {ConstantKind::Implementation, "kClipboardControllerImpl", kClipboardControllerImpl.Get()},
    {ConstantKind::Class, "kDocBoss", kDocBoss.Get()},
    {ConstantKind::Class, "kDocWorkspaceBoss", kDocWorkspaceBoss.Get()},
    {ConstantKind::Class, "kWorkspaceBoss", kWorkspaceBoss.Get()},
    {ConstantKind::Class, "kPageItemBoss", kPageItemBoss.Get()},
    {ConstantKind::Class, "kSplineItemBoss", kSplineItemBoss.Get()},
    {ConstantKind::Class, "kNewPageItemCmdBoss", kNewPageItemCmdBoss.Get()},
    {ConstantKind::Class, "kDeleteCmdBoss", kDeleteCmdBoss.Get()},
    {ConstantKind::Class, "kCorvaneItemStoreCmdBoss", kCorvaneItemStoreCmdBoss.Get()},
    {ConstantKind::Class, "kVendoraItemStoreCmdBoss", kVendoraItemStoreCmdBoss.Get()},
    {ConstantKind::Class, "kAddAdornmentCmdBoss", kAddAdornmentCmdBoss.Get()},
    {ConstantKind::Class, "kRemoveAdornmentCmdBoss", kRemoveAdornmentCmdBoss.Get()},
    {ConstantKind::Interface, "IID_IDOCUMENT", IID_IDOCUMENT.Get()},
    {ConstantKind::Interface, "IID_IDOCUMENTLIST", IID_IDOCUMENTLIST.Get()},
    {ConstantKind::Interface, "IID_IDOCUMENTUTILS", IID_IDOCUMENTUTILS.Get()},
    {ConstantKind::Interface, "IID_ILAYOUTUTILS", IID_ILAYOUTUTILS.Get()},
    {ConstantKind::Interface, "IID_ICORVANEITEMSTORE", IID_ICORVANEITEMSTORE.Get()},
    {ConstantKind::Interface, "IID_IVENDORAITEMSTORE", IID_IVENDORAITEMSTORE.Get()},
    {ConstantKind::Interface, "IID_IDOCUMENTSTORE", IID_IDOCUMENTSTORE.Get()},
    {ConstantKind::Interface, "IID_ICORVANEOLDERSTORE", IID_ICORVANEOLDERSTORE.Get()},
    {ConstantKind::Interface, "IID_IVENDORAOLDERSTORE", IID_IVENDORAOLDERSTORE.Get()},
    {ConstantKind::Interface, "IID_IINTDATA", IID_IINTDATA.Get()},
    {ConstantKind::Interface, "IID_IBOOLDATA", IID_IBOOLDATA.Get()},
    {ConstantKind::Interface, "IID_IUIDDATA", IID_IUIDDATA.Get()},
    {ConstantKind::Interface, "IID_ICLASSIDDATA", IID_ICLASSIDDATA.Get()},
    {ConstantKind::Interface, "IID_ICOMMAND", IID_ICOMMAND.Get()},
    {ConstantKind::Interface, "IID_ICOMMANDPROCESSOR", IID_ICOMMANDPROCESSOR.Get()},
    {ConstantKind::Interface, "IID_IADORNMENTLIST", IID_IADORNMENTLIST.Get()},
    {ConstantKind::Interface, "IID_ISTRINGDATA", IID_ISTRINGDATA.Get()},
    {ConstantKind::Interface, "IID_IFILEDATA", IID_IFILEDATA.Get()},
    {ConstantKind::Interface, "IID_IDOCSESSION", IID_IDOCSESSION.Get()},
    {ConstantKind::Interface, "IID_IDOCFILEHANDLER", IID_IDOCFILEHANDLER.Get()},
    {ConstantKind::Interface, "IID_IDOCUMENTSIGNALDATA", IID_IDOCUMENTSIGNALDATA.Get()},
    {ConstantKind::Implementation, "kDocumentImpl", kDocumentImpl.Get()},
    {ConstantKind::Implementation, "kDocumentStoreImpl", kDocumentStoreImpl.Get()},
    {ConstantKind::Implementation, "kOlderStoreImpl", kOlderStoreImpl.Get()},
    {ConstantKind::Implementation, "kPageItemStoreImpl", kPageItemStoreImpl.Get()},
    {ConstantKind::Implementation, "kPageItemStoreDataImpl", kPageItemStoreDataImpl.Get()},
    {ConstantKind::Implementation, "kAdornmentListImpl", kAdornmentListImpl.Get()},
    {ConstantKind::Implementation, "kPersistStringDataImpl", kPersistStringDataImpl.Get()},
    {ConstantKind::Implementation, "kStringDataImpl", kStringDataImpl.Get()},
    {ConstantKind::Implementation, "kPersistFileDataImpl", kPersistFileDataImpl.Get()},
    {ConstantKind::Implementation, "kFileDataImpl", kFileDataImpl.Get()},
    {ConstantKind::Implementation, "kBoolDataImpl", kBoolDataImpl.Get()},
    {ConstantKind::Implementation, "kIntDataImpl", kIntDataImpl.Get()},
    {ConstantKind::Implementation, "kUIDDataImpl", kUIDDataImpl.Get()},
    {ConstantKind::Implementation, "kClassIDDataImpl", kClassIDDataImpl.Get()},
    {ConstantKind::Implementation, "kNewPageItemCmdImpl", kNewPageItemCmdImpl.Get()},
    {ConstantKind::Implementation, "kDeleteCmdImpl", kDeleteCmdImpl.Get()},
    {ConstantKind::Implementation, "kCorvaneItemStoreCmdImpl", kCorvaneItemStoreCmdImpl.Get()},
    {ConstantKind::Implementation, "kVendoraItemStoreCmdImpl", kVendoraItemStoreCmdImpl.Get()},
    {ConstantKind::Implementation, "kAddAdornmentCmdImpl", kAddAdornmentCmdImpl.Get()},
    {ConstantKind::Implementation, "kRemoveAdornmentCmdImpl", kRemoveAdornmentCmdImpl.Get()},
    {ConstantKind::Implementation, "kDocSessionImpl", kDocSessionImpl.Get()},
    {ConstantKind::Implementation, "kCommandProcessorImpl", kCommandProcessorImpl.Get()},
    {ConstantKind::Implementation, "kDocumentListImpl", kDocumentListImpl.Get()},
    {ConstantKind::Implementation, "kDocumentUtilsImpl", kDocumentUtilsImpl.Get()},
    {ConstantKind::Implementation, "kLayoutUtilsImpl", kLayoutUtilsImpl.Get()},
    {ConstantKind::Implementation, "kDocFileHandlerImpl", kDocFileHandlerImpl.Get()},
};

}  // namespace

// Asking for Class and "kSessionBoss" gives the number of kSessionBoss; asking for Interface and
// the same name matches no row of kNames and goes on to the second list. The result is an optional
// because kInvalidClass is itself a name that may be asked for, so no number is set aside to mean
// "not found". The name need not end in a zero byte, since views carry their length.
std::optional<uint32_t> FindHostConstant(ConstantKind kind, std::string_view name) {
    for (const Named& n : kNames) {
        // The kind is compared first, which spares the string comparison for rows of other kinds.
        // Names must agree over their whole length: "kDoc" does not match "kDocBoss".
        if (n.kind == kind && n.name == name) return n.value;
    }
    // Reached only when kNames has no match, so a name present in both lists under the same kind
    // gets its value from kNames. The rows have the same three parts and are matched by the same
    // rule.
    for (const NamedHostConstant& n : LayoutConstantNames()) {
        if (n.kind == kind && n.name == name) return n.value;
    }
    // The name is unknown for this kind. An empty result leaves it to the caller to report the
    // name, with whatever it knows of the place where it was read.
    return std::nullopt;
}

}  // namespace host
