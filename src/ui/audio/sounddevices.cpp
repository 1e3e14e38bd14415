/*
 * Lists the sound server's sources and sinks by running a private libpulse main loop on the
 * caller's thread. Both callbacks fill one Query on that thread's stack, and they run from inside
 * the loop's dispatch, so it needs no lock. The loop ends once both lists are in, the connection
 * fails or the deadline passes.
 */
#include "ui/audio/sounddevices.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

namespace zorvek {

namespace {

struct Query {
    SoundDeviceLists Lists;
    int Pending = 2;  // sources and sinks
    bool Failed = false;
};

void OnSource(pa_context*, const pa_source_info* info, int eol, void* user)
{
    auto* q = static_cast<Query*>(user);
    // The closing call carries no device, so eol is tested before info is read. An error, eol
    // below zero, ends the list as well, so the loop need not wait out its limit.
    if (eol) {
        if (eol < 0) q->Failed = true;
        --q->Pending;
        return;
    }
    q->Lists.Inputs.push_back({info->name ? info->name : "", info->description ? info->description : ""});
}

void OnSink(pa_context*, const pa_sink_info* info, int eol, void* user)
{
    auto* q = static_cast<Query*>(user);
    if (eol) {
        if (eol < 0) q->Failed = true;
        --q->Pending;
        return;
    }
    q->Lists.Outputs.push_back({info->name ? info->name : "", info->description ? info->description : ""});
}

} // namespace

SoundDeviceLists SoundDevicesWithin(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return {};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "ZORVEK");
    Query query;
    bool asked = false;
    // A server that is not there is no reason to start one.
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) break;
            // The state stays READY on later passes; the flag keeps the requests from being sent
            // again. Without an operation no callback would count that list down, so it is done
            // here.
            if (state == PA_CONTEXT_READY && !asked) {
                asked = true;
                if (pa_operation* o = pa_context_get_source_info_list(context, OnSource, &query))
                    pa_operation_unref(o);
                else
                    --query.Pending;
                if (pa_operation* o = pa_context_get_sink_info_list(context, OnSink, &query))
                    pa_operation_unref(o);
                else
                    --query.Pending;
            }
            if (asked && query.Pending <= 0) break;
            // The main thread waits here: never longer than the limit, whatever the server does.
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            // The timeout is in microseconds: 2000 ms is 2,000,000, well within an int.
            if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                break;
        }
        pa_context_disconnect(context);
    }
    // The context uses the loop's API, so it goes before the loop does.
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    if (!asked || query.Pending > 0 || query.Failed) return {};
    return std::move(query.Lists);
}

SoundDeviceLists SoundDevices() { return SoundDevicesWithin(std::chrono::milliseconds(2000)); }

} // namespace zorvek
