#pragma once
// The restore point of a run: the guard the write layer asks before write, load and restore write.
#include "streams.h"

#include <optional>
#include <string>
#include <vector>

#include <vireow/backup/gate.h>
#include <vireow/formats/adjustment_data.h>
#include <vireow/memory/write.h>

namespace vireow::link_cli {

class LinkGuard final : public memory::WriteGuard {
public:
    // pages: those of --cfg; empty for all 16. Installs itself on `writer` until destroyed.
    LinkGuard(memory::Writer& writer, const std::string& dir, const backup::Selection& selection,
              const std::vector<int>& pages, Streams io);
    ~LinkGuard() override;
    LinkGuard(const LinkGuard&) = delete;
    LinkGuard& operator=(const LinkGuard&) = delete;

    Status beforeWrite(std::string_view operation) override;

    // The point taken (or found unchanged) before the run's first write, and the memory it holds;
    // nothing before that, or when it could not be read back.
    const std::optional<std::string>& pointFile() const { return pointFile_; }
    const std::optional<formats::AdjustmentImage>& pointImage() const { return pointImage_; }
    void linkFailed() override { gate_.connectionEnded(); }

private:
    memory::Writer& writer_;
    backup::RestorePointGate gate_;
    Streams io_;
    std::optional<std::string> pointFile_;
    std::optional<formats::AdjustmentImage> pointImage_;
};

}  // namespace vireow::link_cli
