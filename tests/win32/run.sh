#!/usr/bin/env bash
# Runs a job in a 32-bit Debian guest with Debian's 32-bit Wine, under qemu-system-i386: this
# kernel cannot start 32-bit code itself. The guest image is built from Debian's packages the
# first time and cached outside the clone, keyed by what built it, so later runs only boot it
# (and a test boot never changes it).
# Usage: tests/win32/run.sh JOB_DIR
#   JOB_DIR/job.sh runs inside the guest as root, in a copy of JOB_DIR in the guest's memory, with
#   a virtual X display and a Wine prefix made ready; what it writes to results/ is copied back
#   to JOB_DIR/results, its output lands in JOB_DIR/out.txt and its exit status becomes this
#   script's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
job=$(cd "$1" && pwd)
cache_root=${VESK_GUEST_CACHE:-/var/cache/vesk-debug-guest}
release=bookworm
# The package mirrors are this machine's own (a local mirror or a company proxy works as it does
# for apt-get here); VESK_GUEST_MIRROR and VESK_GUEST_SECURITY_MIRROR set them instead.
apt_site() {  # apt_site CODENAME: the site this machine's apt takes that suite from
  apt-get indextargets --format '$(CODENAME) $(SITE)' 2>/dev/null | awk -v c="$1" '$1 == c { print $2; exit }'
}
mirror=${VESK_GUEST_MIRROR:-$(apt_site "$release")}
security=${VESK_GUEST_SECURITY_MIRROR:-$(apt_site "$release-security")}
if [ -z "$mirror" ] || [ -z "$security" ]; then
  echo "win32 guest: this machine's apt configuration names no mirror for $release and $release-security" \
    "(apt-get indextargets); set VESK_GUEST_MIRROR and VESK_GUEST_SECURITY_MIRROR" >&2
  exit 1
fi
guest_packages=linux-image-686,wine,wine32,xvfb,xauth,mount,kmod,zstd
host_packages=(qemu-system-x86 qemu-user-static mmdebstrap arch-test e2fsprogs zstd)

missing=()
for p in "${host_packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "win32 guest: installing ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi


build_image() {
  local work
  work=$(mktemp -d)
  # mmdebstrap runs the guest's package scripts, which are i386 programs: this kernel needs
  # qemu-i386 registered for them, for as long as the build lasts and no longer.
  local mounted=no registered=no
  if ! mountpoint -q /proc/sys/fs/binfmt_misc; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    mounted=yes
  fi
  if [ ! -e /proc/sys/fs/binfmt_misc/vesk-i386 ]; then
    echo ':vesk-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
      > /proc/sys/fs/binfmt_misc/register
    registered=yes
  fi
  undo() {
    [ "$registered" = yes ] && echo -1 > /proc/sys/fs/binfmt_misc/vesk-i386 || true
    [ "$mounted" = yes ] && umount /proc/sys/fs/binfmt_misc || true
    rm -rf "$work"
  }
  trap undo RETURN

  # Only the modules a virtio disk needs go into the initramfs: building it under user-mode
  # emulation with every module takes many minutes.
  mmdebstrap --arch=i386 --variant=apt --include="$guest_packages" \
    --aptopt='Apt::Install-Recommends "false"' \
    --dpkgopt='path-exclude=/usr/share/man/*' --dpkgopt='path-exclude=/usr/share/doc/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' \
    --essential-hook='mkdir -p "$1/etc/initramfs-tools/conf.d" && echo MODULES=list > "$1/etc/initramfs-tools/conf.d/vesk" && printf "virtio_pci\nvirtio_blk\ncrc32c_generic\next4\n" >> "$1/etc/initramfs-tools/modules"' \
    --customize-hook="copy-in $here/guest-init.sh /usr/local/sbin" \
    --customize-hook='chmod 755 "$1/usr/local/sbin/guest-init.sh"' \
    "$release" "$work/root" \
    "deb $mirror $release main" "deb $mirror $release-updates main" "deb $security $release-security main" \
    > "$work/mmdebstrap.log" 2>&1 || { tail -n 30 "$work/mmdebstrap.log" >&2; return 1; }
  mkdir -p "$cache.new"
  cp "$work"/root/boot/vmlinuz-* "$cache.new/vmlinuz"
  cp "$work"/root/boot/initrd.img-* "$cache.new/initrd.img"
  mke2fs -q -t ext4 -d "$work/root" "$cache.new/root.img" 3G
  # The first boot makes the Wine prefix, kept in the image for every later run.
  local first
  first=$(mktemp -d)
  cat > "$first/job.sh" <<'JOB'
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=/root/.wine HOME=/root
Xvfb :99 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=:99
for i in $(seq 100); do [ -e /tmp/.X11-unix/X99 ] && break; sleep 0.2; done
wineboot --init
wineserver -w
echo prefix ready
JOB
  boot "$cache.new" "$first" off
  grep -q "prefix ready" "$first/out.txt" || { cat "$first/out.txt" >&2; return 1; }
  rm -rf "$first" "$cache"
  mv "$cache.new" "$cache"
}

# boot IMAGE_DIR SHARE_DIR SNAPSHOT(on|off)
boot() {
  timeout 1800 qemu-system-i386 -M pc -accel tcg,thread=multi -cpu max,-smap -smp 2 -m 2048 -nographic -no-reboot \
    -nic none -kernel "$1/vmlinuz" -initrd "$1/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 init=/usr/local/sbin/guest-init.sh panic=-1 quiet" \
    -drive "file=$1/root.img,if=virtio,format=raw,snapshot=$3" \
    -virtfs "local,path=$2,mount_tag=share,security_model=none,id=share" > "$2/console.txt" 2>&1 || true
}

# The cache's key: everything that goes into the image (the steps that build it, the init
# script, the packages and where they come from, the host's builders), and nothing of the job.
key=$( { declare -f build_image boot; cat "$here/guest-init.sh"; echo "$release $mirror $security $guest_packages";
         dpkg-query -W qemu-system-x86 mmdebstrap 2>/dev/null; } | sha256sum | cut -c1-16)
cache=$cache_root/$key

if [ ! -f "$cache/root.img" ]; then
  echo "win32 guest: building the guest image (about 7 minutes, once per machine) into $cache" >&2
  mkdir -p "$cache_root"
  rm -rf "$cache.new"
  build_image
fi

cat > "$job/job-wrapper.sh" <<'JOB'
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=/root/.wine HOME=/root LANG=C.UTF-8
Xvfb :99 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=:99
for i in $(seq 100); do [ -e /tmp/.X11-unix/X99 ] && break; sleep 0.2; done
# Programs run from a copy in the guest's own memory: Wine maps an image from its file, and large
# images mapped over the 9p share read as zeros past some offset (a 1.2 MB test program faulted).
# What the steps write to results/ is copied back to the share.
mkdir -p /tmp/job
cp -a /share/. /tmp/job/
rm -f /tmp/job/out.txt /tmp/job/console.txt /tmp/job/status
cd /tmp/job
sh ./job-steps.sh
status=$?
[ -d /tmp/job/results ] && cp -a /tmp/job/results/. /share/results/
exit $status
JOB
mv "$job/job.sh" "$job/job-steps.sh"
mv "$job/job-wrapper.sh" "$job/job.sh"
rm -f "$job/status" "$job/out.txt"
started=$(date +%s)
boot "$cache" "$job" on
# The emulator itself has crashed at boot, seconds in, before the guest ran anything (a segfault
# of qemu-system-i386 right after the BIOS, seen once in many runs). That is no result of the job:
# it boots once more. A job that ran and failed, or hung until the time-out, is not run again.
if [ ! -f "$job/status" ] && [ ! -s "$job/out.txt" ] && [ $(( $(date +%s) - started )) -lt 120 ]; then
  echo "win32 guest: the emulator stopped after $(( $(date +%s) - started )) s without running the job; the console's last lines:" >&2
  tail -n 5 "$job/console.txt" >&2
  echo "win32 guest: booting once more" >&2
  rm -f "$job/status" "$job/out.txt"
  boot "$cache" "$job" on
fi
if [ ! -f "$job/status" ]; then
  echo "win32 guest: the job did not finish; the console's last lines:" >&2
  tail -n 20 "$job/console.txt" >&2
  exit 1
fi
cat "$job/out.txt"
exit "$(cat "$job/status")"
