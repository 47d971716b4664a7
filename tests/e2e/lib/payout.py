"""The flight report's payout, worked out from a dump after the landing, as the game computes it:
the time factor (an eighth of the flight's seconds) and the height factor (thousands of feet) are
single-precision products rounded up; the landing's factor and label follow from the mouse's
rotation."""
import math
import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def landing(rotation):
    """(factor, label) of a landing at this rotation in degrees."""
    if -2 <= rotation <= 2:
        return 2, "Perfect Landing:"
    if -182 <= rotation <= -178 or 179 <= rotation <= 181:
        return 1.5, "Inverted Landing:"
    return 1, "Crash Landing:"


def payout(dump, cash):
    """The payout of the flight in `dump` for the round's `cash`, with its factors."""
    launch = dump["launch"]
    time_factor = math.ceil(f32(launch["currentTime"] * 0.125))
    height_factor = math.ceil(f32(launch["maxHeightReached"] / 1000))
    factor, label = landing(dump["mouse"]["rotation"])
    return {
        "time": time_factor,
        "height": height_factor,
        "landing": factor,
        "label": label,
        "total": factor * ((cash * time_factor) * height_factor),
    }
