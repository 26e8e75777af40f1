/*
 * Resolves a bus reference to a text story, either through a table or by trying the reference as a
 * story first and as a text frame second. Each failed step returns a null pointer, which callers
 * must test.
 */
#include "engine/bus/in/links/LinkedStory.h"

#include "ITableModel.h"
#include "docops/items/FramesAndStories.h"

InterfacePtr<ITextModel> StoryOfBusReference(const UIDRef& ref, bool asTable) {
    if (!ref.GetDataBase() || !ref.GetUID().IsValid()) return InterfacePtr<ITextModel>();
    if (asTable) {
        InterfacePtr<ITableModel> table(InstantiateAs<ITableModel>(ref));
        if (!table) return InterfacePtr<ITextModel>();
        return InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(table->GetStoryRef()));
    }
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(ref));
    // The frame lookup runs only when the reference is not itself a story.
    if (story) return story;
    UIDRef frameStory;
    GetStoryOfFrame(&frameStory, ref, 0, nullptr);
    if (!frameStory.GetDataBase() || !frameStory.GetUID().IsValid()) return InterfacePtr<ITextModel>();
    return InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(frameStory));
}
