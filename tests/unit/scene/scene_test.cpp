// Tests of scene.
