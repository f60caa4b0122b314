#include "cli.h"

#include <vireow/driver_control.h>

#include "commands.h"
#include "link_session.h"
#include "options.h"
#include "transfer.h"

namespace vireow::link_cli {
namespace {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

int usage(Streams io, const std::string& error)
{
    io.err << "vireow-link: " << error << '\n' << kUsage;
    return kExitUsage;
}

}  // namespace

int runVireowLink(std::span<const std::string> args, std::string_view environmentLink, Streams io)
{
    const ParseResult parsed = parseOptions(args);
    if (!parsed.options) return usage(io, parsed.error);
    const Options& options = *parsed.options;
    if (std::holds_alternative<HelpCommand>(options.command)) {
        io.out << kUsage;
        return kExitOk;
    }

    // Files first: a missing or broken file should not cost a single frame.
    std::optional<LoadJob> loadJob;
    if (const auto* load = std::get_if<LoadCommand>(&options.command)) {
        loadJob = prepareLoad(*load, io);
        if (!loadJob) return kExitFailed;
    }

    const std::string spec = resolveLinkSpec(options, environmentLink);
    const LinkOpenResult link = openLink(spec, options.port);
    if (!link.selected) return usage(io, link.reason.empty() ? "bad link spec '" + spec + "'" : link.reason);
    LinkCloser closer;
    if (link.openResult != 0) {
        io.err << "vireow-link: cannot open the driver: error " << link.openResult << '\n';
        return kExitFailed;
    }
    if (options.model && !selectSimulatedModel(*options.model)) {
        io.err << "vireow-link: " << linkReason() << '\n';
        return kExitFailed;
    }
    // Said once; the command still runs and its frames report the link errors.
    if (!link.reason.empty()) io.err << "vireow-link: " << link.reason << '\n';

    return std::visit(Overload{
                          [&](const HelpCommand&) { return kExitOk; },
                          [&](const VersionCommand&) { return runVersion(io); },
                          [&](const ReadCommand& c) { return runRead(c, io); },
                          [&](const WriteCommand& c) { return runWrite(c, io); },
                          [&](const ReadPageCommand& c) { return runReadPage(c, io); },
                          [&](const DumpCommand& c) { return runDump(c, io); },
                          [&](const LoadCommand&) { return runLoad(*loadJob, io); },
                          [&](const RawCommand& c) { return runRaw(c, io); },
                          [&](const StatusCommand& c) { return runStatus(c, io); },
                      },
                      options.command);
}

}  // namespace vireow::link_cli
