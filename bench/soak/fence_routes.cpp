// Drives the graphics device through every way a scene of the software rasterizer ends, each route in a
// process of its own with the fence probe preloaded (fence_probe.c), and says how many fences were freed
// inside their signal on each: the player's own runs (player-soak --fence-probe) take only some of these
// routes, and rarely the hand-overs. The status is 1 when any route freed one.
//   fence-routes [--rounds=N] [--threads=N]
// N rounds of each route (200 by default) on N rasterizer threads (1 by default; 0 draws in the
// calling thread). The probe is found beside the program.
#include "bench/support/player_process.h"
#include "platform/d3d/d3d9.h"
#include "platform/d3d/simulation.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kSize = 256;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A device on a window the window system does not know, a dynamic vertex buffer and a render target
// texture: what the engine draws with.
struct Scene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* targetSurface = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DTexture9* picture = nullptr;

    bool Open() {
        const auto window = reinterpret_cast<HWND>(std::uintptr_t{0x6000});
        plat::d3d::SetWindowClientSize(window, kSize, kSize);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.hDeviceWindow = window;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        return d3d &&
               d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                 &device) == D3D_OK &&
               device->CreateVertexBuffer(64 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          kScreenFvf, D3DPOOL_DEFAULT, &vb, nullptr) == D3D_OK &&
               device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                     &target, nullptr) == D3D_OK &&
               target->GetSurfaceLevel(0, &targetSurface) == D3D_OK &&
               device->GetRenderTarget(0, &backBuffer) == D3D_OK &&
               device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture, nullptr) ==
                   D3D_OK;
    }
    void Close() {
        const auto release = [](auto*& object) {
            if (object) {
                object->Release();
            }
            object = nullptr;
        };
        release(picture);
        release(backBuffer);
        release(targetSurface);
        release(target);
        release(vb);
        release(device);
        release(d3d);
        *this = Scene{};
    }

    // A few overlapping quads over the whole target, sampling `texture` (none: colour only).
    void Draw(IDirect3DTexture9* texture, int quads = 4) {
        std::vector<ScreenVertex> v;
        for (int i = 0; i < quads; ++i) {
            const float a = static_cast<float>(i), b = static_cast<float>(kSize - i);
            const D3DCOLOR c = 0xFF000000u | (0x404040u * static_cast<unsigned>(i + 1));
            for (const auto& [x, y, u, w] : {std::array<float, 4>{a, a, 0, 0},
                                             {b, a, 1, 0},
                                             {a, b, 0, 1},
                                             {a, b, 0, 1},
                                             {b, a, 1, 0},
                                             {b, b, 1, 1}}) {
                v.push_back({x - 0.5f, y - 0.5f, 0, 1, c, u, w});
            }
        }
        void* data = nullptr;
        vb->Lock(0, 0, &data, D3DLOCK_DISCARD);
        std::memcpy(data, v.data(), v.size() * sizeof v[0]);
        vb->Unlock();
        device->SetTexture(0, texture);
        device->SetFVF(kScreenFvf);
        device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(quads * 2));
    }
    // The effect draws into its target, the compositor clears the back buffer and samples the target.
    void EffectThenCompositor() {
        device->SetRenderTarget(0, targetSurface);
        Draw(nullptr);
        device->SetRenderTarget(0, backBuffer);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        Draw(target);
    }
    // A picture written anew and drawn again while the scene that drew it may still be unfinished.
    void WritePicture(unsigned value) {
        D3DLOCKED_RECT locked;
        if (picture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
            std::memset(locked.pBits, static_cast<int>(value & 0xFF), static_cast<size_t>(locked.Pitch) * 16);
            picture->UnlockRect(0);
        }
    }
};

using Route = void (*)(Scene& scene, int rounds);

const struct {
    const char* name;
    Route run;
} kRoutes[] = {
    {"present", // the player's frame: the effect, the compositor, the read-back of a present
     [](Scene& s, int rounds) {
         for (int i = 0; i < rounds; ++i) {
             s.EffectThenCompositor();
             s.device->Present(nullptr, nullptr, nullptr, nullptr);
         }
     }},
    {"upload", // a picture rewritten between draws of one scene
     [](Scene& s, int rounds) {
         for (int i = 0; i < rounds; ++i) {
             s.Draw(s.picture);
             s.WritePicture(static_cast<unsigned>(i));
             s.Draw(s.picture);
             s.device->Present(nullptr, nullptr, nullptr, nullptr);
         }
     }},
    {"unshown", // a frame nobody is shown (the view covered): the context is released mid-scene
     [](Scene& s, int rounds) {
         for (int i = 0; i < rounds; ++i) {
             s.EffectThenCompositor();
             plat::d3d::EndUnshownFrame(s.device);
         }
     }},
    {"hand-over", // another thread calls the device while this one holds its context mid-scene
     [](Scene& s, int rounds) {
         for (int i = 0; i < rounds; ++i) {
             s.EffectThenCompositor();
             // The holder gives the context up at its next call once the other thread waits for it.
             std::atomic<bool> done{false};
             std::thread other([&s, &done] {
                 s.EffectThenCompositor();
                 done = true;
             });
             while (!done) {
                 s.Draw(nullptr, 1);
             }
             other.join();
         }
     }},
    {"thread-end", // a thread that draws and ends without showing its frame
     [](Scene& s, int rounds) {
         for (int i = 0; i < rounds; ++i) {
             std::thread([&s] { s.EffectThenCompositor(); }).join();
         }
     }},
    {"run-ahead", // many scenes without a read-back, the drawing thread ahead of the rasterizer
     [](Scene& s, int rounds) {
         for (int i = 0; i < rounds * 4; ++i) {
             s.EffectThenCompositor();
         }
         s.device->Present(nullptr, nullptr, nullptr, nullptr);
     }},
    {"teardown", // a device that goes with scenes drawn and held
     [](Scene& s, int rounds) {
         for (int i = 0; i < rounds / 10 + 1; ++i) {
             for (int j = 0; j < 20; ++j) {
                 s.EffectThenCompositor();
             }
             s.Close();
             if (!s.Open()) {
                 return;
             }
         }
     }},
};

int RunRoute(const char* name, int rounds) {
    for (const auto& route : kRoutes) {
        if (std::strcmp(route.name, name) == 0) {
            Scene scene;
            if (!scene.Open()) {
                std::fprintf(stderr, "fence-routes: no device\n");
                return 2;
            }
            route.run(scene, rounds);
            scene.Close();
            return 0;
        }
    }
    return 2;
}

// The frees inside a signal the probe counted in one route's process; -1 when it did not run whole.
long RouteInChild(const std::string& self, const std::string& probe, const char* name, int rounds,
                  const std::string& threads) {
    const std::string out = std::filesystem::temp_directory_path() /
                            ("kalevo-fence-routes-" + std::to_string(getpid()) + "-" + name);
    std::remove(out.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("LD_PRELOAD=" + probe);
    env.push_back("KALEVO_FENCE_PROBE_OUT=" + out);
    env.push_back("LP_NUM_THREADS=" + threads);
    std::vector<std::string> args = {self, "--route=" + std::string(name),
                                     "--rounds=" + std::to_string(rounds)};
    std::vector<char*> argv = bench_player::NullEnded(args), envp = bench_player::NullEnded(env);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    long frees = -1;
    std::ifstream counted(out);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && counted >> frees) {
        std::remove(out.c_str());
        return frees;
    }
    std::remove(out.c_str());
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "fence-routes: %s ended by signal %d\n", name, WTERMSIG(status));
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    // No display needed: the device draws off screen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int rounds = 200;
    std::string threads = "1", route;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (bench_player::TakeCountOption(a, "rounds", &rounds)) {
            continue;
        }
        if (a.rfind("--threads=", 0) == 0) {
            threads = a.substr(10);
        } else if (a.rfind("--route=", 0) == 0) {
            route = a.substr(8);
        } else {
            std::fprintf(stderr, "usage: fence-routes [--rounds=N] [--threads=N]\n");
            return 2;
        }
    }
    if (!route.empty()) {
        return RunRoute(route.c_str(), rounds);
    }
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::string probe = (self.parent_path() / "libkalevo-fence-probe.so").string();
    if (!std::filesystem::exists(probe)) {
        std::fprintf(stderr, "fence-routes: no probe at %s\n", probe.c_str());
        return 2;
    }
    bool clean = true;
    for (const auto& r : kRoutes) {
        const long frees = RouteInChild(self.string(), probe, r.name, rounds, threads);
        std::printf("fence-routes: %-10s %d rounds on %s rasterizer threads: %s\n", r.name, rounds,
                    threads.c_str(),
                    frees < 0 ? "did not run whole" : (std::to_string(frees) + " frees in the span").c_str());
        std::fflush(stdout);
        clean = clean && frees == 0;
    }
    return clean ? 0 : 1;
}
