package com.nightchase.host;

import org.libsdl.app.SDLActivity;

/**
 * The phone's host activity (NOT built or run on these machines: no Android toolchain here).
 * SDL2's glue loads libmain.so and runs the game; the game calls the two methods below through
 * JNI, and the store SDKs' results come back through deliver(), from any thread.
 * A store build supplies its messaging by setting {@link #messaging}.
 */
public class GameActivity extends SDLActivity {
    /** What a store build plugs in: the vendor SDKs behind the numbered requests. */
    public interface Messaging {
        void request(GameActivity activity, int id, String str);
        String channelInfo();
    }

    public static Messaging messaging;

    static native void nativeDeliver(String object, String method, String arg);

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    /** A request from the game. */
    public void SendVesperMessageToPlatform(int id, String str) {
        if (messaging != null) messaging.request(this, id, str);
    }

    /** The channel information; "" without a store build's messaging. */
    public String getInfo() {
        return messaging != null ? messaging.channelInfo() : "";
    }

    /** A store SDK's result for request id. */
    public static void deliver(int id, int code) {
        nativeDeliver("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", "{\"iMsgId\":" + id + ",\"iPararm1\":" + code + "}");
    }
}
