/* The floor the game is measured against: a bare SDL window of the game's size
 * with the renderer the game asks for (accelerated with vertical-blank
 * presentation; software when that fails or when the accelerated one is an
 * OpenGL drawn on the processor and no renderer was named; SDL_RENDER_DRIVER
 * and SDL's other variables choose as they do for the game), one frame
 * presented, then nothing but waiting for events.
 *
 *   floor_window WIDTH HEIGHT           one frame, then SDL_WaitEvent until closed
 *   floor_window WIDTH HEIGHT redraw    a screen-size picture copied and presented
 *                                       in every frame, as fast as it goes
 *   floor_window WIDTH HEIGHT pace      a small square moved and put on the screen
 *                                       60 times a second, waited for as the game
 *                                       waits; with ZELVAN_BENCH_INTERVALS also
 *                                       set, "zelvan-bench interval US" after each
 *
 * With ZELVAN_BENCH_FRAMES set it reports as the game does on stderr:
 * "zelvan-bench first-frame" after the first present and
 * "zelvan-bench frames N" after every 60th. The window is named "Zelvan floor". */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#if defined(__linux__)
#include <sched.h>
#include <stdint.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

/* The game's own test: OpenGL rasterised on the processor. */
static int DrawsOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return 0;
    if (strncmp(info.name, "opengl", 6) != 0) return 0;
    typedef const unsigned char* (*GetString)(unsigned int);
    GetString getString = (GetString)SDL_GL_GetProcAddress("glGetString");
    const char* name = getString ? (const char*)getString(0x1F01) : NULL;
    static const char* const soft[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer",
                                       "GDI Generic"};
    if (!name) return 0;
    for (size_t i = 0; i < sizeof soft / sizeof soft[0]; ++i)
        if (strstr(name, soft[i])) return 1;
    return 0;
}

/* As the game waits for its next frame: a sleep to a fifth of a millisecond
 * before it is due, then the rest in yields. */
static Uint64 WaitForFrame(Uint64 last) {
    const Uint64 freq = SDL_GetPerformanceFrequency(), period = freq / 60, margin = freq / 5000;
    const Uint64 target = last + period, now = SDL_GetPerformanceCounter();
    if (now >= target) return now;
    if (target - now > margin) {
        const double ns = (double)(target - now - margin) * 1e9 / (double)freq;
        struct timespec t = {(time_t)(ns / 1e9), (long)((Uint64)ns % 1000000000u)};
        while (nanosleep(&t, &t) != 0) {
        }
    }
    while (SDL_GetPerformanceCounter() < target) SDL_Delay(0);
    return target;
}

/* As the game asks for its waiting thread: short slices of the processor (no
 * privilege needed; refused by kernels without custom slices). */
static void AskForShortSlices(void) {
#if defined(__linux__)
    struct {
        uint32_t size, policy;
        uint64_t flags;
        int32_t nice;
        uint32_t priority;
        uint64_t runtime, deadline, period;
    } attr;
    memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.nice = getpriority(PRIO_PROCESS, 0);
    attr.runtime = 300000;
    syscall(SYS_sched_setattr, 0, &attr, 0u);
#endif
}

/* The pacing floor: the least a loop of this kind can do on this machine, a
 * small square drawn into the window's pixels and put on the screen alone,
 * waited for as the game waits. ZELVAN_FLOOR_PLAIN_SLICES keeps the kernel's
 * own slices, as the game had them before it asked for short ones. */
static int Pace(SDL_Window* window, int report) {
    if (!getenv("ZELVAN_FLOOR_PLAIN_SLICES")) AskForShortSlices();
    const int intervals = report && getenv("ZELVAN_BENCH_INTERVALS") != NULL;
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) {
        fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
    Uint64 last = SDL_GetPerformanceCounter(), shown = 0;
    long long presents = 0;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        const int side = 64, x = (int)(presents * 8 % (screen->w - side));
        SDL_Rect box = {x > 8 ? x - 8 : 0, 0, side + 8, side};
        SDL_FillRect(screen, &box, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_Rect square = {x, 0, side, side};
        SDL_FillRect(screen, &square, SDL_MapRGB(screen->format, 255, 200, 0));
        last = WaitForFrame(last);
        SDL_UpdateWindowSurfaceRects(window, &box, 1);
        const Uint64 now = SDL_GetPerformanceCounter();
        presents += 1;
        if (report && presents == 1) fprintf(stderr, "zelvan-bench first-frame\n");
        if (report && presents % 60 == 0) fprintf(stderr, "zelvan-bench frames %lld\n", presents);
        if (intervals && presents > 1)
            fprintf(stderr, "zelvan-bench interval %lld\n",
                    (long long)((now - shown) * 1000000 / SDL_GetPerformanceFrequency()));
        if (report) fflush(stderr);
        shown = now;
    }
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: floor_window WIDTH HEIGHT [redraw]\n");
        return 2;
    }
    const int width = atoi(argv[1]), height = atoi(argv[2]);
    const int redraw = argc > 3 && strcmp(argv[3], "redraw") == 0;
    const int pace = argc > 3 && strcmp(argv[3], "pace") == 0;
    const int report = getenv("ZELVAN_BENCH_FRAMES") != NULL;
    /* The hints the game sets before its window opens. */
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Zelvan floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (renderer && !(asked && *asked) && DrawsOnTheProcessor(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = NULL;
    }
    if (pace) {
        /* The window's own pixels, without a renderer, as the game's software one. */
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        const int result = Pace(window, report);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return result;
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    /* Redrawing: one screen-size picture, as the game's busiest frames draw. The
     * idle floor has none, so its memory is the window's and the renderer's alone. */
    SDL_Texture* picture = redraw ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                      SDL_TEXTUREACCESS_STATIC, width, height)
                                  : NULL;
    if (picture) {
        Uint32* pixels = malloc((size_t)width * (size_t)height * 4);
        if (pixels) {
            for (int i = 0; i < width * height; ++i)
                pixels[i] = 0xff000000u | (Uint32)(i * 2654435761u >> 8);
            SDL_UpdateTexture(picture, NULL, pixels, width * 4);
            free(pixels);
        }
    }
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    long long presents = 0;
    for (;;) {
        if (picture) {
            SDL_RenderCopy(renderer, picture, NULL, NULL);
        } else {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        SDL_RenderPresent(renderer);
        presents += 1;
        if (report && presents == 1) fprintf(stderr, "zelvan-bench first-frame\n");
        if (report && presents % 60 == 0) fprintf(stderr, "zelvan-bench frames %lld\n", presents);
        if (report) fflush(stderr);
        SDL_Event e;
        if (redraw) {
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) goto done;
            continue;
        }
        /* Idle: wait for events; a repaint request draws the frame again. */
        for (;;) {
            if (!SDL_WaitEvent(&e) || e.type == SDL_QUIT) goto done;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) break;
        }
    }
done:
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
