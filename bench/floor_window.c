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
 *
 * With ZELVAN_BENCH_FRAMES set it reports as the game does on stderr:
 * "zelvan-bench first-frame" after the first present and
 * "zelvan-bench frames N" after every 60th. The window is named "Zelvan floor". */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: floor_window WIDTH HEIGHT [redraw]\n");
        return 2;
    }
    const int width = atoi(argv[1]), height = atoi(argv[2]);
    const int redraw = argc > 3 && strcmp(argv[3], "redraw") == 0;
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
