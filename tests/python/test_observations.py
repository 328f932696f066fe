"""Each observation kind against the runner's screenshot of the same run: the RGB frame
itself, grey by the BT.601 weights in 1/256ths, shrunk as the mean of the covered block,
and the RAM."""

import subprocess

import numpy as np
import pytest

import parvex
from conftest import optional
from runs import held_buttons, script_text

FRAMES = 150
CHANGES = [(0, 1, "right"), (40, 1, "right+a"), (90, 1, "left+b"), (120, 1, "-")]


@pytest.fixture(scope="module")
def shot(build, tmp_path_factory):
    """(the runner's picture halved to 240x256x3, the console after the same run)."""
    image = optional("PIL.Image", "pip install pillow")
    work = tmp_path_factory.mktemp("shot")
    (work / "buttons.txt").write_text(script_text(CHANGES))
    subprocess.run([str(build.runner), "--frames", str(FRAMES), "--input", str(work / "buttons.txt"),
                    "--screenshot", str(work / "shot.png"), str(build.demo)], check=True, capture_output=True)
    doubled = np.asarray(image.open(work / "shot.png").convert("RGB"))
    assert doubled.shape == (480, 512, 3)
    console = parvex.Console(build.demo)
    for port1, port2 in held_buttons(CHANGES, FRAMES):
        console.step(port1, port2)
    return doubled[::2, ::2], console


def grey(rgb):
    rgb = rgb.astype(np.uint32)
    return ((77 * rgb[..., 0] + 150 * rgb[..., 1] + 29 * rgb[..., 2] + 128) >> 8).astype(np.uint8)


def shrunk(picture, height, width):
    """Each target pixel the rounded mean of source rows [i*240//h, (i+1)*240//h) and
    columns likewise."""
    rows = [r * 240 // height for r in range(height + 1)]
    columns = [c * 256 // width for c in range(width + 1)]
    out = np.zeros((height, width) + picture.shape[2:], np.uint8)
    for r in range(height):
        for c in range(width):
            block = picture[rows[r]:rows[r + 1], columns[c]:columns[c + 1]].astype(np.uint32)
            count = block.shape[0] * block.shape[1]
            out[r, c] = (block.sum(axis=(0, 1)) + count // 2) // count
    return out


def test_the_picture_is_the_runners_screenshot(shot):
    picture, console = shot
    assert picture.any() and len(np.unique(picture.reshape(-1, 3), axis=0)) > 2
    observation = parvex.Observer("rgb")(console)
    assert observation.shape == (240, 256, 3) and observation.dtype == np.uint8
    assert np.array_equal(observation, picture)
    assert np.array_equal(console.screen, picture)


def test_grey_weighs_red_green_and_blue_as_bt601(shot):
    picture, console = shot
    observation = parvex.Observer("grayscale")(console)
    assert observation.shape == (240, 256) and observation.dtype == np.uint8
    assert np.array_equal(observation, grey(picture))
    assert grey(np.array([[255, 255, 255]], np.uint8))[0] == 255


@pytest.mark.parametrize("kind", ["rgb", "grayscale"])
@pytest.mark.parametrize("size", [(84, 84), (120, 128), (60, 64), (100, 37), (1, 1), (240, 256)])
def test_a_shrunk_picture_averages_the_blocks_it_covers(shot, kind, size):
    picture, console = shot
    observer = parvex.Observer(kind, size)
    expected = shrunk(picture if kind == "rgb" else grey(picture), *size)
    assert observer.shape == expected.shape
    observation = observer(console)
    assert observation.dtype == np.uint8
    assert np.array_equal(observation, expected)


def test_a_grey_shrunk_picture_averages_greys_not_colours(shot):
    picture, console = shot
    averaged_grey = shrunk(grey(picture), 84, 84)
    grey_of_average = grey(shrunk(picture, 84, 84))
    assert not np.array_equal(averaged_grey, grey_of_average)
    assert np.array_equal(parvex.Observer("grayscale", (84, 84))(console), averaged_grey)


def test_the_ram_observation_is_the_ram(shot):
    _, console = shot
    observation = parvex.Observer("ram")(console)
    assert observation.shape == (2048,) and observation.dtype == np.uint8
    assert np.array_equal(observation, console.ram)


def test_an_observation_goes_into_a_given_array(shot):
    picture, console = shot
    out = np.zeros((84, 84), np.uint8)
    assert parvex.Observer("grayscale", (84, 84))(console, out) is out
    assert np.array_equal(out, shrunk(grey(picture), 84, 84))
    with pytest.raises(ValueError):
        parvex.Observer("grayscale", (84, 84))(console, np.zeros((84, 85), np.uint8))
    with pytest.raises(ValueError):
        parvex.Observer("rgb")(console, np.zeros((240, 256, 3), np.float32))


@pytest.mark.parametrize("kind, size", [("hsv", None), ("rgb", (241, 256)), ("rgb", (240, 257)), ("rgb", (0, 5)),
                                        ("grayscale", (84,)), ("ram", (84, 84))])
def test_impossible_observations_are_refused(kind, size):
    with pytest.raises(ValueError):
        parvex.Observer(kind, size)


@pytest.mark.parametrize("kind, size, shape", [("rgb", None, (240, 256, 3)), ("grayscale", None, (240, 256)),
                                               ("grayscale", (84, 84), (84, 84)), ("rgb", (84, 84), (84, 84, 3)),
                                               ("ram", None, (2048,))])
def test_the_environment_observes_each_kind(build, kind, size, shape):
    env = parvex.ParvexEnv(build.demo, observation=kind, size=size, frame_skip=2)
    observation, _ = env.reset()
    assert observation.shape == shape == env.observation_space.shape and observation.dtype == np.uint8
    observation = env.step(1)[0]
    assert observation.shape == shape
    assert np.array_equal(observation, parvex.Observer(kind, size)(env.console))
