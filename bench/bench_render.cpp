// 10,000 textured quads a frame: through the drawing device (a world matrix and a draw call
// per quad, as the scene objects do) against raw OpenGL drawing the same quads in one batch.
// BM_DeviceOverRawGl runs both frames in turn in one process (the order alternating) and
// prints the medians and their ratios, in wall time and in the CPU time of the drawing thread.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/render_device_gl.h"
#include "platform/window.h"

namespace {

constexpr int kQuads = 10000;

// Any early return leaves ok false, which the benchmarks test before they touch the device or make
// GL calls. The window is declared before the device, so it is destroyed after it.
struct Setup {
    CWindow window;
    std::unique_ptr<CGraphicsDevice> device;
    CDeviceTexture* texture = nullptr;
    bool ok = false;
    Setup() {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!window.Create("bench", 10, 10, 800, 600)) return;
        device = CreateGlDevice(&window, false);
        if (!device) return;
        std::vector<uint8_t> px(8 * 8 * 4, 200);
        texture = device->CreateTexture(8, 8, px.data());
        ok = texture != nullptr;
    }
};

// One window and device serve every benchmark in the process. They are made on the first call, and
// a setup that failed is not tried again.
Setup& Get() {
    static Setup s;
    return s;
}

// Centres fall in 4 to 795, so an 8-wide quad stays inside the 800-wide view. The factor 37
// scatters neighbours: quads 0, 1 and 2 sit at 4, 41 and 78. Both drawing paths take their places
// from here and from QuadY, so they cover the same pixels.
float QuadX(int i) {
    return static_cast<float>((i * 37) % 792 + 4);
}
float QuadY(int i) {
    return static_cast<float>((i * 53) % 592 + 4);
}

// The drawables' quad: corners 0, 1, 2, 0, 2, 3 of an 8 x 8 square around the centre.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The texture coordinates are shifted by 0.0625, half a texel of the 8 x 8 texture. The depth of
// -50 lies between the projection's near and far planes, 0.001 and 100.
const VertexColorTex kQuad[6] = {
    {-4, -4, -50, kWhite, 0.0625f, 1.0625f}, {4, -4, -50, kWhite, 1.0625f, 1.0625f},
    {4, 4, -50, kWhite, 1.0625f, 0.0625f},   {-4, -4, -50, kWhite, 0.0625f, 1.0625f},
    {4, 4, -50, kWhite, 1.0625f, 0.0625f},   {-4, 4, -50, kWhite, 0.0625f, 0.0625f}};

void DeviceFrame(Setup& s) {
    CGraphicsDevice* d = s.device.get();
    d->BeginScene();
    d->Clear(0);
    for (int i = 0; i < kQuads; ++i) {
        // What every drawable's render step sets, then its draw.
        d->SetRenderState(RenderState::CullMode, CullNone);
        d->SetRenderState(RenderState::BlendEnable, 1);
        d->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
        d->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
        d->SetStageState(0, StageState::MagFilter, FilterLinear);
        d->SetStageState(0, StageState::MinFilter, FilterLinear);
        // World, view and projection together turn a top-left pixel position into clip space. Quad
        // 0 has its centre at (4, 4): the world matrix puts it at (4, -4), the view at (-396,
        // 296), and dividing by the half sizes 400 and 300 gives about (-0.99, 0.987), the top
        // left corner.
        d->SetTransform(TransformKind::Projection, MatrixOrthoRH(800, 600, 0.001f, 100));
        d->SetTransform(TransformKind::World, MatrixTranslation(QuadX(i), -QuadY(i), 0));
        d->SetTransform(TransformKind::View, MatrixTranslation(-400, 300, 0));
        d->SetVertexFormat(kVertexColorTexFormat);
        d->SetStageState(0, StageState::ColorOp, OpModulate);
        d->SetStageState(0, StageState::ColorArg1, ArgTexture);
        d->SetStageState(0, StageState::ColorArg2, ArgDiffuse);
        d->SetTexture(0, s.texture);
        d->DrawTriangles(kQuad, 2, sizeof(VertexColorTex));
    }
    d->EndScene();
    // Waits until OpenGL has finished the work, so that wall time covers the drawing and nothing
    // spills into the next timed frame.
    glFinish();
}

// Positions arrive already in clip space, so there are no matrices here. The three locations must
// match the attribute indices set up in RawGl.
const char* kVs =
    "#version 330 core\nlayout(location=0) in vec2 p; layout(location=1) in vec4 c; "
    "layout(location=2) in vec2 t;\n"
    "out vec4 vc; out vec2 vt; void main(){ gl_Position = vec4(p, 0.0, 1.0); vc = c; vt = t; }\n";
// Texture times vertex colour, the same result as the modulate stage set in DeviceFrame.
const char* kFs =
    "#version 330 core\nin vec4 vc; in vec2 vt; uniform sampler2D s; out vec4 o;\n"
    "void main(){ o = texture(s, vt) * vc; }\n";

GLuint Compile(GLenum type, const char* src) {
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    return sh;
}

/// The same quads written by hand into one buffer and drawn with one call.
struct RawGl {
    // The attribute pointers rely on this layout: position at byte 0, colour at 8, texture
    // coordinates at 12, 20 bytes in all. A changed field means changed offsets there.
    struct V {
        float x, y;
        uint32_t c;
        float u, v;
    };
    GLuint prog = 0, vao = 0, vbo = 0, tex = 0;
    std::vector<V> verts;

    // Needs a current OpenGL context, so the benchmarks build it after Get() has reported ok.
    RawGl() {
        prog = glCreateProgram();
        glAttachShader(prog, Compile(GL_VERTEX_SHADER, kVs));
        glAttachShader(prog, Compile(GL_FRAGMENT_SHADER, kFs));
        glLinkProgram(prog);
        glGenVertexArrays(1, &vao);
        // The vertex array records the attribute setup that follows, and each pointer call takes
        // the buffer bound at that moment, so both are bound first.
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
        glEnableVertexAttribArray(1);
        // GL_TRUE scales the colour bytes from 0..255 to 0..1, so 0xFF reaches the shader as 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                              reinterpret_cast<void*>(8));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(12));
        std::vector<uint8_t> px(8 * 8 * 4, 200);
        glGenTextures(1, &tex);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // The default minifying filter expects mipmaps. With level 0 alone the texture would be
        // incomplete and would not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Sized once, so Frame writes its 60,000 vertices in place without allocating.
        verts.resize(static_cast<size_t>(kQuads) * 6);
    }
    ~RawGl() {
        glDeleteProgram(prog);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteTextures(1, &tex);
    }

    void Frame() {
        // The device draws in the same context, so this frame sets the framebuffer, viewport,
        // blending and bindings it needs instead of relying on what was left there.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 800, 600);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < kQuads; ++i) {
            // Pixels to clip space, with y turned over so that y0 is the upper edge. Quad 1 has
            // its centre at (41, 57): x runs from 37 / 400 - 1 = -0.9075 to -0.8875, and y from 1
            // - 53 / 300 = 0.823 down to 0.797.
            const float x0 = (QuadX(i) - 4) / 400 - 1, x1 = (QuadX(i) + 4) / 400 - 1;
            const float y0 = 1 - (QuadY(i) - 4) / 300, y1 = 1 - (QuadY(i) + 4) / 300;
            V* q = &verts[static_cast<size_t>(i) * 6];
            q[0] = {x0, y1, 0xFFFFFFFFu, 0, 1};
            q[1] = {x1, y1, 0xFFFFFFFFu, 1, 1};
            q[2] = {x1, y0, 0xFFFFFFFFu, 1, 0};
            // There is no index buffer, so the two corners the triangles share are written twice.
            q[3] = q[0];
            q[4] = q[2];
            q[5] = {x0, y0, 0xFFFFFFFFu, 0, 0};
        }
        glUseProgram(prog);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // A bound sampler object would override the filters set on the texture itself.
        glBindSampler(0, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The whole store is replaced every frame, 60,000 vertices of 20 bytes or 1.2 MB, so the
        // upload is part of the measured cost.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)),
                     verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
        glFinish();
    }
};

void BM_DeviceQuads(benchmark::State& state) {
    Setup& s = Get();
    if (!s.ok) {
        // SkipWithError does not leave the function, so the return must follow it.
        state.SkipWithError("no headless OpenGL");
        return;
    }
    for (auto _ : state) DeviceFrame(s);
    state.counters["drawCalls"] = GetGlDeviceStats(s.device.get()).drawCalls;
    state.counters["persistent"] = GetGlDeviceStats(s.device.get()).persistentStream;
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_DeviceQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawGlOneBatch(benchmark::State& state) {
    Setup& s = Get();
    if (!s.ok) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    // Built before the loop, so compiling the shaders and uploading the texture are not timed.
    RawGl raw;
    for (auto _ : state) raw.Frame();
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_RawGlOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU time of the calling thread alone: time spent blocked, or work done on other threads, does
// not count.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes a copy because it sorts. An even count gives the mean of the middle two: 1, 2, 4, 9 gives
// 3.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Both frames in turn, timed one by one; the medians and the device's ratios to raw OpenGL.
void BM_DeviceOverRawGl(benchmark::State& state) {
    Setup& s = Get();
    if (!s.ok) {
        state.SkipWithError("no headless OpenGL");
        return;
    }
    RawGl raw;
    std::vector<double> deviceWall, deviceCpu, rawWall, rawCpu;
    auto timed = [](auto&& frame, std::vector<double>& wall, std::vector<double>& cpu) {
        // The wall clock is read first here and last below, so its interval encloses the CPU one.
        const double w0 = WallSeconds(), c0 = ThreadSeconds();
        frame();
        cpu.push_back(ThreadSeconds() - c0);
        wall.push_back(WallSeconds() - w0);
    };
    // Swapping the order each pass keeps either side from always running on the caches and clock
    // speed the other left behind.
    bool deviceFirst = true;
    for (auto _ : state) {
        if (deviceFirst) {
            timed([&] { DeviceFrame(s); }, deviceWall, deviceCpu);
            timed([&] { raw.Frame(); }, rawWall, rawCpu);
        } else {
            timed([&] { raw.Frame(); }, rawWall, rawCpu);
            timed([&] { DeviceFrame(s); }, deviceWall, deviceCpu);
        }
        deviceFirst = !deviceFirst;
    }
    const double dw = Median(deviceWall), dc = Median(deviceCpu);
    const double rw = Median(rawWall), rc = Median(rawCpu);
    state.counters["device_wall_ms"] = dw * 1e3;
    state.counters["raw_wall_ms"] = rw * 1e3;
    state.counters["device_cpu_ms"] = dc * 1e3;
    state.counters["raw_cpu_ms"] = rc * 1e3;
    // Above 1 the device is slower: 6 ms against 2 ms gives 3. The test avoids dividing by a zero
    // median, which Median also returns when there are no samples.
    state.counters["wall_ratio"] = rw > 0 ? dw / rw : 0.0;
    state.counters["cpu_ratio"] = rc > 0 ? dc / rc : 0.0;
}
// The benchmark's own time covers both frames together; the separate figures are in the counters.
// The longer minimum time gathers more samples for the medians.
BENCHMARK(BM_DeviceOverRawGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
