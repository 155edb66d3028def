// The game's page as a player meets it, for the browser tests and benchmarks: objects found
// through the page's Module.describe, tapped by touches at their place on the screen.

export class GamePage {
  /// `page` from devtools.mjs, shown at `width` x `height` CSS pixels.
  constructor(page, width, height) {
    this.page = page;
    this.width = width;
    this.height = height;
  }

  describe(objectPath) {
    return this.page.eval(`Module.describe(${JSON.stringify(objectPath)})`);
  }

  stored(key) {
    return this.page.eval(`Module.stored(${JSON.stringify(key)})`);
  }

  /// A page expression that is true while the object is active.
  static active(objectPath) {
    return `(!!Module.describe && Module.describe(${JSON.stringify(objectPath)}).active === true)`;
  }

  isActive(objectPath) {
    return this.page.eval(GamePage.active(objectPath));
  }

  untilActive(objectPath, timeoutMs = 60000, shown = true) {
    const test = shown ? GamePage.active(objectPath) : `!${GamePage.active(objectPath)}`;
    return this.page.until(test, {
      timeoutMs, what: `"${objectPath}" to ${shown ? 'show' : 'close'}`,
    });
  }

  /// The centre of an object in CSS pixels (the game's rects are in canvas pixels).
  async centre(objectPath) {
    const d = await this.describe(objectPath);
    if (!d.found || !d.rect) throw new Error(`"${objectPath}" is not on the screen: ${JSON.stringify(d)}`);
    const [x, y, w, h] = d.rect;
    const [sw, sh] = d.screen;
    return { x: ((x + w / 2) * this.width) / sw, y: ((y + h / 2) * this.height) / sh };
  }

  /// Waits for the object to show, then taps its centre; returns where it tapped.
  async tap(objectPath) {
    await this.untilActive(objectPath);
    const at = await this.centre(objectPath);
    await this.page.tap(at.x, at.y);
    return at;
  }

  /// A first start from the page load to career level 0 running: the privacy notice
  /// accepted, the day's prize claimed, the first vehicle and career mode picked.
  /// `log(text)` hears each tap.
  async startLevel0(log = () => {}) {
    const tap = async (p) => {
      const at = await this.tap(p);
      log(`tap ${p} at ${at.x.toFixed(0)}, ${at.y.toFixed(0)}`);
    };
    await tap('Canvas/Privacy/Card/Accept');
    await this.untilActive('Canvas/Privacy', 60000, false);
    await tap('Canvas/DailyRewardPanel/Card/Claim');
    await new Promise((r) => setTimeout(r, 1000));
    if (await this.isActive('Canvas/DailyRewardPanel')) await tap('Canvas/DailyRewardPanel/Card/Close');
    await this.untilActive('Canvas/DailyRewardPanel', 60000, false);
    await tap('Canvas/MainPanel/Play');
    await tap('Canvas/VehiclePanel/Select');
    await tap('Canvas/ModePanel/Career');
    await tap('Canvas/LevelPanel/Level0');
    await this.untilActive('Canvas/HUD/DrivingHud/Accelerator', 120000);
  }

  /// Hands the vehicle to the autopilot (its key, as a tester uses it).
  async autopilot() {
    await this.page.key('keyDown', 'F8', 'F8', 119);
    await this.page.key('keyUp', 'F8', 'F8', 119);
  }
}
