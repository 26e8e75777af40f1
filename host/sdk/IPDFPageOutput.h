// IPDFPageOutput: the PDF/VT preparation of a PDF export command
// (kPDFExportCmdBoss), on the command itself.
//
// A driver hands the first export of a job the UID list of the distinct
// pages it exports, takes the preparation object from the command's set-up
// (QueryPreparation), keeps it for the whole job and gives it to every later
// export command of the job (SetPreparation).
//
// Contract:
// - QueryPreparation answers the command's preparation object with one
//   reference for the caller: the one given by SetPreparation, else a new
//   one made for the pages given by SetPageUIDs (on first call).
// - The preparation object keeps the content of every form XObject the
//   job's exports write (IPDFPreparation.h): an export that reuses a form ID
//   an earlier export of the job wrote writes that content once into its own
//   file, without drawing the group from the document again.
// - Without a preparation object each export keeps its forms to its own file.
#pragma once

#include "IPMUnknown.h"
#include "PDFExportIDs.h"
#include "UIDList.h"

class IPDFPreparation;

class IPDFPageOutput : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFPAGEOUTPUT;

    virtual void SetPageUIDs(const UIDList& pages) = 0;
    virtual const UIDList& GetPageUIDs() const = 0;
    virtual IPDFPreparation* QueryPreparation() = 0;
    // Holds a reference to `preparation` (null: none).
    virtual void SetPreparation(IPDFPreparation* preparation) = 0;
};
