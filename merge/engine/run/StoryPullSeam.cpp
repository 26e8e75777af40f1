/*
 * Supplies the build, read and destroy procedures through which the passes use a story pull. The
 * three belong together: the reader casts to the class that the builder makes, so a replacement
 * must supply a matching set. StoryPull holds the current set and ResetStoryPull restores the
 * default one.
 */
#include "engine/run/StoryPullSeam.h"

#include "engine/text/VNCVPullStoryCallback.h"

namespace {

VNCVStoryCallback* BuildTextPull(int16_t showProgress, int32_t itemTotal, const PMString& title, int16_t* changeWord,
                                 int16_t* keepPromptingFiles, int16_t* keepPromptingArticles,
                                 const PullRecordSource* source) {
    // Without a source the pull gets null pointers and status -1, the same values a default
    // PullRecordSource carries.
    if (!source)
        return new VNCVPullStoryCallback(showProgress, itemTotal, title, changeWord, keepPromptingFiles,
                                         keepPromptingArticles, nullptr, nullptr, -1, nullptr, 0);
    return new VNCVPullStoryCallback(showProgress, itemTotal, title, changeWord, keepPromptingFiles,
                                     keepPromptingArticles, source->definition,
                                     static_cast<DataSource*>(source->source), source->sourceStatus, source->label,
                                     source->valuesUtf8);
}

// The cast is unchecked, so this may only be given a callback that BuildTextPull made.
void ReadTextPull(VNCVStoryCallback* callback, int16_t* result, PStr255 message) {
    static_cast<VNCVPullStoryCallback*>(callback)->GetRecordSource(result, message);
}

void Destroy(VNCVStoryCallback* callback) { delete callback; }

}  // namespace

StoryPullProcs& StoryPull() {
    static StoryPullProcs procs{BuildTextPull, ReadTextPull, Destroy};
    return procs;
}

void ResetStoryPull() { StoryPull() = StoryPullProcs{BuildTextPull, ReadTextPull, Destroy}; }
