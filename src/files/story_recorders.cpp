/*
 * Turns each step's modal displacements into story displacements by superposition and passes them
 * as text to a sink. Both recorders gather text in record() and write it once it exceeds kPiece;
 * finish() hands over the rest, so it must follow the last step or the end of the history is lost.
 * They keep references into the solution and to the sink, which must outlive them.
 */
#include "files/story_recorders.h"

#include "platform/number_text.h"

namespace files {

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 18; // bytes handed to the sink at once

std::string csvHeader(int storyCount)
{
    std::string header = "time";
    for (int story = 1; story <= storyCount; ++story)
        header += ",story" + std::to_string(story);
    return header;
}

} // namespace

// The rows of phi run from the top story down: with 5 stories, story 1 reads row 5 and story 5
// reads row 1.
StoryListingRecorder::StoryListingRecorder(const analysis::ModalSolution& solution, int story,
                                           platform::TextSink& sink, double scale)
    : phiRow_(solution.phi[static_cast<std::size_t>(solution.storyCount + 1 - story)]),
      modeCount_(solution.storyCount),
      scale_(scale),
      sink_(sink)
{
}

void StoryListingRecorder::record(const analysis::StepState& state)
{
    pending_ += platform::formatScientific(
        analysis::superposeStory(phiRow_, state.modes.displacement(), modeCount_) * scale_, 6);
    pending_ += '\n';
    // Tested only after a whole line, so a piece ends at a line break and may pass kPiece by a
    // line.
    if (pending_.size() > kPiece) {
        sink_.write(pending_);
        pending_.clear();
    }
}

void StoryListingRecorder::finish()
{
    sink_.write(pending_);
    pending_.clear();
}

StoryCsvRecorder::StoryCsvRecorder(const analysis::ModalSolution& solution, platform::TextSink& sink, double scale)
    : solution_(solution), scale_(scale), sink_(sink), table_(csvHeader(solution.storyCount))
{
}

void StoryCsvRecorder::record(const analysis::StepState& state)
{
    const int N = solution_.storyCount;
    const std::vector<double>& modal = state.modes.displacement();
    table_.number(state.time);
    for (int story = 1; story <= N; ++story)
        table_.number(analysis::superposeStory(solution_.phi[static_cast<std::size_t>(N + 1 - story)], modal, N) *
                      scale_);
    table_.endRow();
    if (table_.size() > kPiece)
        sink_.write(table_.take());
}

void StoryCsvRecorder::finish()
{
    sink_.write(table_.take());
}

} // namespace files
