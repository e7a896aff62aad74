#!/usr/bin/env python3
"""Synthesises the game's sound effects and music into content/Resources/Audio/ as small mono WAV files.

Only the standard library is used and the noise is seeded, so running it again gives the same
bytes: the committed clips can always be checked against their generator.

    python3 tools/gen_audio/gen_audio.py [--out DIR]
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def envelope(i, n, attack, release):
    """Linear attack over `attack` seconds, then an exponential tail that reaches ~0 at the end."""
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rest = max(0.0, (n - i) / RATE)
    r = min(1.0, rest / release) if release > 0 else 1.0
    return a * r


def one_pole_lowpass(samples, cutoff):
    out = []
    y = 0.0
    k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def scream(rng):
    """A creature's cry: a throaty howl that leaps up, cracks and falls away, with a growl in it.

    A rich sawtooth voice gliding 170 -> 430 Hz and down again, roughened at a 33 Hz growl, a
    breath of noise, through three vowel-like resonances that move from "ah" to "oo" as it dies.
    """
    n = int(1.1 * RATE)
    out = []
    phase = 0.0
    sub = 0.0
    state = [[0.0, 0.0] for _ in range(3)]
    breath = one_pole_lowpass([rng.random() * 2 - 1 for _ in range(n)], 3000.0)
    for i in range(n):
        t = i / RATE
        rise = min(1.0, t / 0.22)
        fall = max(0.0, (t - 0.55) / 0.55)
        f0 = 170 + 260 * rise ** 0.6 - 210 * fall ** 1.5 + 22 * math.sin(2 * math.pi * 6.3 * t) * rise
        phase += f0 / RATE
        phase -= math.floor(phase)
        sub += 0.5 * f0 / RATE
        sub -= math.floor(sub)
        growl = 0.65 + 0.35 * math.sin(2 * math.pi * 33 * t + 2.0 * math.sin(2 * math.pi * 4.1 * t))
        voice = (2.0 * phase - 1.0) * growl + 0.35 * math.sin(2 * math.pi * sub) + 0.5 * breath[i] * (0.4 + fall)
        y = 0.0
        for (freq, bw), st in zip(((900 - 500 * fall, 0.09), (1400 - 600 * fall, 0.1), (2600, 0.12)), state):
            r = math.exp(-math.pi * bw * freq / RATE)
            c1, c2, g = 2 * r * math.cos(2 * math.pi * freq / RATE), -r * r, 1 - r
            v = g * voice + c1 * st[0] + c2 * st[1]
            st[1], st[0] = st[0], v
            y += v
        out.append(y * envelope(i, n, 0.03, 0.4))
    return out


def footstep(rng):
    """A soft step on earth: a low thump under a short burst of dull noise."""
    n = int(0.18 * RATE)
    noise = one_pole_lowpass([rng.random() * 2 - 1 for _ in range(n)], 900.0)
    out = []
    for i in range(n):
        t = i / RATE
        thump = math.sin(2 * math.pi * (95 - 40 * t / 0.18) * t) * math.exp(-t * 38)
        grit = noise[i] * math.exp(-t * 28) * 1.6
        out.append(0.8 * thump + grit)
    return out


def jump(rng):
    """A quick upward whoosh: a rising chirp with a puff of air."""
    n = int(0.32 * RATE)
    noise = one_pole_lowpass([rng.random() * 2 - 1 for _ in range(n)], 2500.0)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 240 + 520 * (t / 0.32) ** 0.7
        phase += f / RATE
        env = envelope(i, n, 0.015, 0.22)
        out.append(env * (0.55 * math.sin(2 * math.pi * phase) + 0.35 * noise[i] * math.exp(-t * 9)))
    return out


def click(rng):
    """A soft wooden tick for buttons: a short high blip and a knock."""
    n = int(0.06 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(math.sin(2 * math.pi * 1800 * t) * math.exp(-t * 140) + 0.6 * math.sin(2 * math.pi * 420 * t) * math.exp(-t * 70))
    return out


def bell(freq, t, decay):
    """An inharmonic struck-metal tone (the partials of a small bell)."""
    return sum(a * math.sin(2 * math.pi * freq * k * t) * math.exp(-t * decay * k ** 0.5)
               for k, a in ((1.0, 1.0), (2.76, 0.45), (5.4, 0.25), (8.93, 0.12)))


def chime(rng):
    """A totem lighting up: two bell notes a fifth apart, ringing out with a shimmer."""
    n = int(1.6 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = bell(880, t, 3.0)
        if t > 0.09:
            v += 0.8 * bell(1318.5, t - 0.09, 3.2)
        out.append(v * (1 + 0.1 * math.sin(2 * math.pi * 6 * t)))
    return out


def heavy_step(rng):
    """A chaser's step: heavier and duller than the player's, with a scrape of claws."""
    n = int(0.26 * RATE)
    noise = one_pole_lowpass([rng.random() * 2 - 1 for _ in range(n)], 600.0)
    scrape = [rng.random() * 2 - 1 for _ in range(n)]
    out = []
    for i in range(n):
        t = i / RATE
        thump = math.sin(2 * math.pi * (70 - 30 * t / 0.26) * t) * math.exp(-t * 25)
        claws = scrape[i] * 0.12 * math.exp(-((t - 0.05) / 0.02) ** 2)
        out.append(thump + noise[i] * math.exp(-t * 20) * 1.4 + claws)
    return out


def sting(rng):
    """Caught: a sudden low hit under a falling, dissonant cluster."""
    n = int(1.4 * RATE)
    noise = one_pole_lowpass([rng.random() * 2 - 1 for _ in range(n)], 1500.0)
    out = []
    phases = [0.0, 0.0, 0.0]
    for i in range(n):
        t = i / RATE
        v = 0.0
        for k, f in enumerate((311.0, 329.6, 466.2)):
            phases[k] += f * (1 - 0.25 * min(1.0, t / 1.2)) / RATE
            v += math.sin(2 * math.pi * phases[k]) * 0.5
        hit = math.sin(2 * math.pi * 55 * t) * math.exp(-t * 4) * 1.2 + noise[i] * math.exp(-t * 12)
        out.append((v * envelope(i, n, 0.01, 0.8) + hit))
    return out


def thunder(rng):
    """A lightning strike: a sharp crack, then a long low rumble rolling away."""
    n = int(2.6 * RATE)
    white = [rng.random() * 2 - 1 for _ in range(n)]
    rumble = one_pole_lowpass(one_pole_lowpass(white, 180.0), 120.0)
    crack = one_pole_lowpass(white, 5000.0)
    out = []
    for i in range(n):
        t = i / RATE
        roll = 1 + 0.6 * math.sin(2 * math.pi * 2.3 * t + 1.5 * math.sin(2 * math.pi * 0.7 * t))
        v = crack[i] * math.exp(-t * 18) * 1.3 + rumble[i] * 9.0 * roll * math.exp(-t * 1.2) * min(1.0, t / 0.05)
        out.append(v)
    return out


def fanfare(rng):
    """The win: a bright rising arpeggio into a held major chord."""
    n = int(2.2 * RATE)
    notes = [(0.0, 523.25), (0.14, 659.25), (0.28, 783.99), (0.42, 1046.5)]
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for start, f in notes:
            if t >= start:
                u = t - start
                held = 0.55 if start == notes[-1][0] or t > 0.56 else 1.0
                tone = math.sin(2 * math.pi * f * u) + 0.35 * math.sin(4 * math.pi * f * u) + 0.15 * math.sin(6 * math.pi * f * u)
                v += tone * min(1.0, u / 0.01) * math.exp(-u * (1.2 if held < 1 else 0.8)) * 0.5
        out.append(v * envelope(i, n, 0.005, 0.6))
    return out


MUSIC_RATE = 11025


def night_music(rng, chords, seconds, bpm_notes, seed_notes):
    """A quiet loop: slow pad chords, a few soft bell notes with echoes, and a little wind.
    Everything wraps around the loop's end, so it repeats without a seam."""
    n = int(seconds * MUSIC_RATE)
    out = [0.0] * n
    bar = n // len(chords)
    # pad: each chord a group of soft detuned tones with a slow swell (wrapped)
    for c, chord in enumerate(chords):
        start = c * bar
        length = int(bar * 1.25)
        for f in chord:
            for detune in (0.997, 1.003):
                w = 2 * math.pi * f * detune / MUSIC_RATE
                for i in range(length):
                    x = i / length
                    env = math.sin(math.pi * x) ** 2
                    out[(start + i) % n] += 0.08 * env * (math.sin(w * i) + 0.2 * math.sin(2 * w * i))
    # bells: a seeded pentatonic line, each note echoed twice
    notes_rng = random.Random(seed_notes)
    step = n // bpm_notes
    for k in range(bpm_notes):
        if notes_rng.random() < 0.45:
            continue
        f = notes_rng.choice((440.0, 523.25, 587.33, 659.25, 783.99, 880.0))
        at = k * step
        for echo, gain in ((0, 0.12), (int(0.38 * MUSIC_RATE), 0.05), (int(0.76 * MUSIC_RATE), 0.02)):
            for i in range(int(1.5 * MUSIC_RATE)):
                t = i / MUSIC_RATE
                out[(at + echo + i) % n] += gain * math.sin(2 * math.pi * f * t) * math.exp(-t * 3.5)
    # wind: low-passed noise breathing slowly (one whole number of breaths per loop)
    y = 0.0
    k = 1.0 - math.exp(-2.0 * math.pi * 300.0 / MUSIC_RATE)
    for i in range(n):
        y += k * ((rng.random() * 2 - 1) - y)
        out[i] += 0.05 * y * (0.6 + 0.4 * math.sin(2 * math.pi * 2 * i / n))
    return out


def menu_music(rng):
    """The menu: A minor, F, C, G over 16 seconds."""
    return night_music(rng, [(220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 261.63, 329.63),
                             (196.0, 246.94, 293.66)], 16.0, 16, "menu")


def levels_music(rng):
    """The levels: darker, D minor and B flat, with the bells sparser."""
    return night_music(rng, [(146.83, 174.61, 220.0), (116.54, 146.83, 174.61), (130.81, 164.81, 196.0),
                             (110.0, 138.59, 164.81)], 16.0, 12, "level")


def normalise(samples, peak=0.7):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def db_to_gain(db):
    return 10 ** (db / 20.0)


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def level_music(samples, rate, target_rms_db, peak_db):
    """Brings a loop to `target_rms_db` RMS with no sample above `peak_db` (dBFS): a look-ahead
    limiter (5 ms attack, 150 ms release, wrapping round the loop so it stays seamless) squeezes
    the bells' peaks, then the whole loop is scaled; twice, as scaling moves the peaks again."""
    out = list(samples)
    n = len(out)
    ahead = max(1, int(0.005 * rate))
    release = 1.0 - math.exp(-1.0 / (0.15 * rate))
    for _ in range(3):
        scale = db_to_gain(target_rms_db) / (rms(out) or 1.0)
        out = [s * scale for s in out]
        limit = db_to_gain(peak_db)
        need = [min(1.0, limit / abs(s)) if s else 1.0 for s in out]
        # the smallest gain needed within the look-ahead window, then a smooth recovery
        held = [min(need[(i + k) % n] for k in range(-ahead, ahead + 1)) for i in range(n)]
        gain = [1.0] * n
        g = 1.0
        for _ in range(2):  # twice round the loop, so its start knows its end
            for i in range(n):
                g = held[i] if held[i] < g else g + (held[i] - g) * release
                gain[i] = g
        out = [s * gg for s, gg in zip(out, gain)]
    return out


def write_wav(path, samples, rate=RATE):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))


# name: (maker, peak in dBFS, sample rate). The peaks are the mix as it comes out of a phone's
# speaker, measured with tools/measure_mix.sh: effects played flat (through the audio manager)
# come out about 2 dB under these, near -4.5 dBFS; effects played at a character (the jump, the
# steps) come out about 2 dB over them up close (a footstep is heard twice: at the character and
# flat); the music sits at -20 dBFS RMS (see MUSIC), so an effect over it stays under -1 dBFS.
CLIPS = {
    "尖叫": (scream, -2.5, RATE),       # the scream button and the player's scream
    "移动": (footstep, -7.5, RATE),     # every footstep of a walking character
    "跳跃": (jump, -7.0, RATE),         # the player's jump
    "点击": (click, -4.0, RATE),        # a button
    "图腾": (chime, -2.5, RATE),        # a totem lights up
    "脚步": (heavy_step, -5.0, RATE),   # a chaser's step, heard from the chaser
    "被抓": (sting, -2.5, RATE),        # the player is caught
    "雷声": (thunder, -4.0, RATE),      # every lightning strike
    "胜利": (fanfare, -2.5, RATE),      # the level is won
}

# name: (maker, RMS in dBFS, peak in dBFS). Music plays flat, so the mix hears it about 4.5 dB
# under these (both channels counted): -20 dBFS RMS, peaks under -11.
MUSIC = {
    "音乐_菜单": (menu_music, -15.5, -6.5),    # the start screen and the menu, loops
    "音乐_关卡": (levels_music, -15.5, -6.5),  # the levels, loops
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "Resources", "Audio"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="output folder (default: %(default)s)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, (make, peak, rate) in CLIPS.items():
        rng = random.Random(name)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, normalise(make(rng), db_to_gain(peak)), rate)
        print(path)
    for name, (make, loudness, peak) in MUSIC.items():
        rng = random.Random(name)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, level_music(make(rng), MUSIC_RATE, loudness, peak), MUSIC_RATE)
        print(path)


if __name__ == "__main__":
    main()
