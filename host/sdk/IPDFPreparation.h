// IPDFPreparation: the job-long preparation object of PDF exports
// (kPDFPreparationBoss), taken from the first export command's page output
// (IPDFPageOutput.h) and handed to the later ones.
//
// Contract:
// - It keeps, in memory, the content of every form XObject the exports it
//   was given to wrote, by form ID: the drawing as the group was drawn when
//   its form was first written. Fonts, pictures and placed files it names
//   are read again from their files when the content is written into
//   another export's file.
// - The pages are the distinct pages of the job, as the first export was
//   given them.
// - It lives as long as a reference to it is held; release it at the end of
//   the job.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PDFExportIDs.h"
#include "UIDList.h"

class IPDFPreparation : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFPREPARATION;

    virtual const UIDList& GetPages() const = 0;
    // Whether the content of form `id` is kept, and how many forms are.
    virtual bool HasForm(int32_t id) const = 0;
    virtual int32_t CountForms() const = 0;
};
